#pragma once

// The empty report page: Times New Roman 10 pt, nothing in the body.
inline constexpr char reportPageTemplate[]
    = "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"
      "<style type=\"text/css\">body,td,th {font-size: 10pt;font-family: \"Times New Roman\", Times, serif;}</style>"
      "</head><body></body></html>";
