#pragma once

#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class QTimer;

// Answers modal windows the way a user would: waits for the next modal window
// to become active, hands it to a handler, which looks at it and closes it.
namespace testing {

// Watches for the next modal widget that becomes active while it lives (a
// modal exec() keeps the event loop running) and calls `handler` with it once.
class ModalWatcher {
public:
    explicit ModalWatcher(std::function<void(QWidget *)> handler);
    ~ModalWatcher();
    ModalWatcher(const ModalWatcher &) = delete;
    ModalWatcher &operator=(const ModalWatcher &) = delete;

    bool fired() const { return *fired_; }

private:
    std::unique_ptr<QTimer> timer_;
    std::shared_ptr<bool> fired_;
};

// Records the next message box and presses its OK button.
class MessageBoxAnswerer {
public:
    MessageBoxAnswerer();

    bool shown = false;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    QString text;

private:
    ModalWatcher watcher_;
};

// Presses the OK button of a message box.
void clickOk(QMessageBox *box);

// Answers every modal window in turn while it lives, as a user would, and
// records what each showed: a message box with OK (or, for a question, Yes or
// the answer set), a file dialog with the next path of `choices` (an empty
// one, or none left, cancels), a window given an answer of its own (answer())
// with that, and closes any other window.
class ModalAnswers {
public:
    struct Seen {
        QString name;
        QString title;
        bool messageBox = false;
        bool fileDialog = false;
        QString text; // a message box's text
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QStringList buttons; // a message box's buttons' texts, in the box's order
        QString proposed;    // the path a file dialog proposed
        QStringList filters; // a file dialog's filters
        QDateTime shown;
    };

    explicit ModalAnswers(QStringList choices = {});
    ~ModalAnswers();
    ModalAnswers(const ModalAnswers &) = delete;
    ModalAnswers &operator=(const ModalAnswers &) = delete;

    // The paths the next file dialogs are answered with, in place of those
    // left.
    void setChoices(QStringList choices) { choices_ = std::move(choices); }
    // The windows named `name` are handed to `answer` instead of closed.
    void answer(const QString &name, std::function<void(QWidget *)> answer);
    // A question is answered with `button` (Yes unless told).
    void setQuestionAnswer(QMessageBox::StandardButton button) { questionAnswer_ = button; }
    // A file dialog is answered `ms` after it showed, as a user who takes a
    // while in it.
    void setFileDialogTime(int ms) { fileDialogMs_ = ms; }
    // Called each time it looks for a window, with the modal window (or
    // null), before that window is answered.
    void setOnEachLook(std::function<void(QWidget *modal)> look) { onEachLook_ = std::move(look); }
    // Once `ms` have passed since it began, it closes every modal window that
    // shows, and stalled() says so.
    void setGiveUpAfter(int ms) { giveUpAfterMs_ = ms; }

    QList<Seen> seen;
    QStringList names() const;
    // The message boxes among what it saw.
    QList<Seen> boxes() const;
    bool stalled() const { return stalled_; }

private:
    void look();
    void answerBox(QMessageBox *box, Seen &seen);
    void answerFileDialog(QWidget *dialog, Seen &seen);

    QStringList choices_;
    std::unique_ptr<QTimer> timer_;
    QElapsedTimer started_;
    QList<QPointer<QWidget>> handled_;
    QHash<QString, std::function<void(QWidget *)>> answers_;
    std::function<void(QWidget *)> onEachLook_;
    QMessageBox::StandardButton questionAnswer_ = QMessageBox::Yes;
    int fileDialogMs_ = 0;
    int giveUpAfterMs_ = -1;
    bool stalled_ = false;
};

// The names of the windows shown while it lives, in the order shown. Each
// window other than a message box is closed as soon as it shows, so a window
// that should not have opened fails a test rather than waits for input.
class WindowsShown : public QObject {
public:
    WindowsShown();
    ~WindowsShown() override;
    QStringList names;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// A window a watcher was handed: its name, whether it was then the modal
// window taking input, and a guard that turns null once the window is gone.
struct SeenWindow {
    QString name;
    bool wasActiveModal = false;
    QPointer<QWidget> window;

    // Shown modally, then unloaded: closed and destroyed.
    bool shownModallyThenUnloaded() const { return wasActiveModal && window.isNull(); }
};
SeenWindow seeWindow(QWidget *window);

} // namespace testing
