#include "ui/WholeTextRun.h"

#include <QAccessible>
#include <QLineEdit>

namespace ui {

namespace {

bool askingQt = false;

// Qt's own interface of the box, asked for everything but the runs.
class WholeTextRun final : public QAccessibleInterface,
                           public QAccessibleTextInterface,
                           public QAccessibleEditableTextInterface {
public:
    explicit WholeTextRun(QAccessibleInterface *qts) : qts_(qts), qtsId_(QAccessible::uniqueId(qts))
    {
    }
    ~WholeTextRun() override { QAccessible::deleteAccessibleInterface(qtsId_); }
    Q_DISABLE_COPY_MOVE(WholeTextRun)

    bool isValid() const override { return qts_->isValid(); }
    QObject *object() const override { return qts_->object(); }
    QWindow *window() const override { return qts_->window(); }
    QList<QPair<QAccessibleInterface *, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override
    {
        return qts_->relations(match);
    }
    QAccessibleInterface *focusChild() const override { return qts_->focusChild(); }
    QAccessibleInterface *childAt(int x, int y) const override { return qts_->childAt(x, y); }
    QAccessibleInterface *parent() const override { return qts_->parent(); }
    QAccessibleInterface *child(int index) const override { return qts_->child(index); }
    int childCount() const override { return qts_->childCount(); }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return qts_->indexOfChild(child);
    }
    QString text(QAccessible::Text kind) const override { return qts_->text(kind); }
    void setText(QAccessible::Text kind, const QString &text) override
    {
        qts_->setText(kind, text);
    }
    QRect rect() const override { return qts_->rect(); }
    QAccessible::Role role() const override { return qts_->role(); }
    QAccessible::State state() const override { return qts_->state(); }
    QColor foregroundColor() const override { return qts_->foregroundColor(); }
    QColor backgroundColor() const override { return qts_->backgroundColor(); }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface *>(this);
        return qts_->interface_cast(type);
    }

    void selection(int index, int *start, int *end) const override
    {
        qtsText()->selection(index, start, end);
    }
    int selectionCount() const override { return qtsText()->selectionCount(); }
    void addSelection(int start, int end) override { qtsText()->addSelection(start, end); }
    void removeSelection(int index) override { qtsText()->removeSelection(index); }
    void setSelection(int index, int start, int end) override
    {
        qtsText()->setSelection(index, start, end);
    }
    int cursorPosition() const override { return qtsText()->cursorPosition(); }
    void setCursorPosition(int position) override { qtsText()->setCursorPosition(position); }
    QString text(int start, int end) const override { return qtsText()->text(start, end); }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int *start,
                             int *end) const override
    {
        return qtsText()->textBeforeOffset(offset, boundary, start, end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int *start,
                            int *end) const override
    {
        return qtsText()->textAfterOffset(offset, boundary, start, end);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int *start,
                         int *end) const override
    {
        return qtsText()->textAtOffset(offset, boundary, start, end);
    }
    int characterCount() const override { return qtsText()->characterCount(); }
    QRect characterRect(int offset) const override { return qtsText()->characterRect(offset); }
    int offsetAtPoint(const QPoint &point) const override
    {
        return qtsText()->offsetAtPoint(point);
    }
    void scrollToSubstring(int start, int end) override
    {
        qtsText()->scrollToSubstring(start, end);
    }
    // The box has one style: its whole text is one run, whatever the offset.
    QString attributes(int offset, int *start, int *end) const override
    {
        const QString attributes = qtsText()->attributes(offset, start, end);
        const int count = characterCount();
        if (offset >= 0 && offset <= count) {
            *start = 0;
            *end = count;
        }
        return attributes;
    }

    void deleteText(int start, int end) override { qtsEditable()->deleteText(start, end); }
    void insertText(int offset, const QString &text) override
    {
        qtsEditable()->insertText(offset, text);
    }
    void replaceText(int start, int end, const QString &text) override
    {
        qtsEditable()->replaceText(start, end, text);
    }

private:
    QAccessibleTextInterface *qtsText() const { return qts_->textInterface(); }
    QAccessibleEditableTextInterface *qtsEditable() const { return qts_->editableTextInterface(); }

    QAccessibleInterface *qts_;
    QAccessible::Id qtsId_;
};

QAccessibleInterface *wholeTextRunFactory(const QString &className, QObject *object)
{
    auto *box = qobject_cast<QLineEdit *>(object);
    // Asked once per box, for its own class; Qt's interface is then made by
    // asking again while this factory stands aside.
    if (box == nullptr || askingQt || className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    askingQt = true;
    QAccessibleInterface *qts = QAccessible::queryAccessibleInterface(object);
    askingQt = false;
    if (qts == nullptr || qts->textInterface() == nullptr ||
        qts->editableTextInterface() == nullptr)
        return nullptr;
    return new WholeTextRun(qts);
}

} // namespace

void installWholeTextRuns()
{
    static const bool installed = [] {
        QAccessible::installFactory(&wholeTextRunFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace ui
