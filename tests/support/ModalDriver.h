#pragma once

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
