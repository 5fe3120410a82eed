/*
 * Builds the fixed-position widgets of the classic account dialogs and filters the keys of
 * digit-only edits. AddEditRow places a right-aligned label and an edit on a row whose top comes
 * from the TRowLayout. AcceptDigitsOnly attaches a TDigitKeyFilter owned by the edit. RequireText
 * checks a field and shows a message when it is blank.
 */
#include "protocol/DialogParts.h"

#include "base/Notifier.h"
#include "ui/Edits.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace zelto {
namespace {

constexpr int kRowHeight = 21;

// Keys the dialog acts on before the edit sees a character: moving the focus, the default
// and the cancel button.
bool IsDialogKey(int key)
{
    // These keys carry text such as "\t" or "\r", so without this check the digit filter would
    // swallow them.
    return key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Return || key == Qt::Key_Enter
        || key == Qt::Key_Escape;
}

class TDigitKeyFilter final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            // Key presses without text, such as the arrows, pass; a press whose first character is
            // neither a digit nor backspace is consumed.
            if (!IsDialogKey(key->key()) && !key->text().isEmpty() && !IsDigitKey(key->text().front()))
                return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

QLineEdit *AddEditRow(QWidget &parent, const TRowLayout &layout, int row, const TEditRow &edit)
{
    // For example, firstTop 20, rowSpacing 30 and row 2 give a top of 20 + 2 × 30 = 80.
    const int top = layout.firstTop + row * layout.rowSpacing;
    QLabel *label = AddLabel(parent, edit.label, QRect(layout.labelLeft, top, layout.labelWidth, kRowHeight));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *line = new QLineEdit(&parent);
    line->setGeometry(layout.editLeft, top, layout.editWidth, kRowHeight);
    line->setMaxLength(edit.maxLength);
    if (edit.masked)
        MaskWithAsterisks(*line);
    // The buddy lets the label's shortcut move the focus to the edit.
    label->setBuddy(line);
    label->setVisible(edit.visible);
    line->setVisible(edit.visible);
    return line;
}

QLabel *AddLabel(QWidget &parent, const QString &text, QRect geometry)
{
    auto *label = new QLabel(text, &parent);
    label->setGeometry(geometry);
    return label;
}

QPushButton *AddButton(QWidget &parent, const QString &caption, QRect geometry)
{
    auto *button = new QPushButton(caption, &parent);
    button->setGeometry(geometry);
    return button;
}

bool IsDigitKey(QChar key) { return (key >= u'0' && key <= u'9') || key == u'\b'; }

// Parenting the filter to the edit means it is deleted together with the edit.
void AcceptDigitsOnly(QLineEdit &edit) { edit.installEventFilter(new TDigitKeyFilter(&edit)); }

bool RequireText(const QLineEdit &edit, const QString &message, const QString &caption)
{
    // Trimming makes a field holding only spaces count as empty.
    if (!edit.text().trimmed().isEmpty())
        return true;
    Notifier().ShowMessage(message, caption, NoticeIcon::None);
    return false;
}

} // namespace zelto
