#pragma once

#include <QLabel>

namespace ui {

// Tells a screen reader of a change of status without taking the focus: a
// line that a reader knows as a notification and speaks when it shows. Each
// announce() shows it again with its new text, so a reader says each text
// once; the same text again is not said again. Shown on the screen too, as a
// status line, unless hidden with keepOffScreen().
class Announcer final : public QLabel {
    Q_OBJECT

public:
    explicit Announcer(QWidget *parent = nullptr);

    // An empty text clears.
    void announce(const QString &text);
    // Nothing to say: the line is hidden, and the next text is said anew.
    void clear();
    // For an announcement that repeats what the window shows elsewhere.
    // It must then be in no layout.
    void keepOffScreen();

private:
    QString said_;
};

} // namespace ui
