#pragma once

class QPrinter;
class QTextDocument;
class QTextEdit;

// Portrait pages with 5 mm margins on every side; everything else stays the printer's default.
// The printer itself is built by the caller with QPrinter::HighResolution.
void setUpReportPrinter(QPrinter *printer);

// Draws the document on the printer within the printer's margins, without page numbers.
void printReportDocument(const QTextDocument *document, QPrinter *printer);

// Draws the text edit's content as QTextEdit::print() would: only the selected text when the
// printer's print range is the selection, else the whole document.
void printReportView(const QTextEdit *view, QPrinter *printer);
