#pragma once

#include <QApplication>
#include <QDialog>
#include <QStringList>
#include <QTimer>

#include <functional>

// Handles the modal windows that the code under test opens, one expected class and
// action per window in order; anything unexpected is rejected and recorded, and a
// watchdog rejects whatever is still open so that a test cannot hang. An expected
// window gets its action only once it is the active window and holds the keyboard
// focus: a window is shown before the window system activates it, and keys sent
// before that reach no focused widget.
class ModalDriver : public QObject
{
public:
    using Action = std::function<void(QWidget *)>;

    ModalDriver()
    {
        connect(&m_poll, &QTimer::timeout, this, &ModalDriver::poll);
        m_watchdog.setSingleShot(true);
        connect(&m_watchdog, &QTimer::timeout, this, &ModalDriver::rejectAll);
    }

    void expect(const QByteArray &className, Action action)
    {
        m_steps.append({className, std::move(action)});
    }

    // Runs code that opens modal windows; returns what went wrong, or nothing when
    // every expected window came and no other did.
    QStringList run(const std::function<void()> &code)
    {
        m_poll.start(10);
        m_watchdog.start(20000);
        code();
        m_poll.stop();
        m_watchdog.stop();
        QStringList result = m_problems;
        for (const Step &step : m_steps)
            result << QStringLiteral("never opened: ") + QString::fromLatin1(step.className);
        return result;
    }

private:
    struct Step
    {
        QByteArray className;
        Action action;
    };

    static void reject(QWidget *modal)
    {
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else
            modal->close();
    }

    static bool isReady(const QWidget *modal)
    {
        const QWidget *focus = QApplication::focusWidget();
        return QApplication::activeWindow() == modal && modal->isActiveWindow() && focus && focus->window() == modal;
    }

    void poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        const QByteArray className = modal->metaObject()->className();
        if (!m_steps.isEmpty() && m_steps.first().className == className) {
            if (!isReady(modal))
                return;
            const Step step = m_steps.takeFirst();
            step.action(modal);
        } else {
            m_problems << QStringLiteral("unexpected: ") + QString::fromLatin1(className);
            reject(modal);
        }
    }

    void rejectAll()
    {
        m_poll.stop();
        while (QWidget *modal = QApplication::activeModalWidget()) {
            const QByteArray className = modal->metaObject()->className();
            if (!m_steps.isEmpty() && m_steps.first().className == className) {
                m_steps.removeFirst();
                m_problems << QStringLiteral("never active with the focus: ") + QString::fromLatin1(className);
            } else {
                m_problems << QStringLiteral("left open: ") + QString::fromLatin1(className);
            }
            reject(modal);
        }
    }

    QTimer m_poll;
    QTimer m_watchdog;
    QList<Step> m_steps;
    QStringList m_problems;
};
