#pragma once

#include <QObject>
#include <QString>

class QWidget;

// "Shown" for every figure: the window has been painted for the first time.
namespace bench {

// Shows `window` and returns once its first paint has been delivered (its
// children are painted in the same pass).
void showPainted(QWidget &window);

// Quits the application's event loop right after the first paint of the
// top-level window of that object name; installed on the application, so it
// sees the window however the code under measure makes and shows it.
class QuitAfterFirstPaint final : public QObject {
public:
    explicit QuitAfterFirstPaint(QString windowName);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString windowName_;
    bool seen_ = false;
};

} // namespace bench
