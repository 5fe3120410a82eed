/*
 * Skinned line edits for the account and the password. TuEdit paints a help text over its own
 * drawing while the box is empty and unfocused. It keeps the text vertically centred by
 * recomputing a top text margin from FormattingTop whenever the size, font, parent or frame
 * changes. It also swallows Return and Enter and emits Entered and Left on focus changes.
 * SetSkinProperty handles the help text, its font, the border and the maximum length, and passes
 * the rest to TuControl. The password box gets a QProxyStyle child that answers the
 * password-character hint with an asterisk.
 */
#include "ui/Edits.h"

#include <QKeyEvent>
#include <QPainter>
#include <QProxyStyle>

namespace zelto {
namespace {

constexpr int kHelpTextLeft = 5;

// Masks every character of a password box with "*".
class AsteriskStyle final : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
        QStyleHintReturn *returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

TuEdit::TuEdit(QWidget *parent, const char *className)
    : QLineEdit(parent)
    , TuControl(*this, className)
{
    FHelpTextFont.font = FontOfPointSize(QStringLiteral(u"宋体"), 9);
    FHelpTextFont.color = ColorFromTColor(0xC0C0C0);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

int TuEdit::FormattingTop(int editHeight, int characterHeight, bool border3D)
{
    // Example: a 21-pixel edit with 13-pixel characters gives (21 - 13 - 8) / 2 = 0 with a 3-D
    // border, and (21 - 13 - 6) / 2 = 1 without one.
    const int margin = border3D ? 8 : 6;
    return (editHeight - characterHeight - margin) / 2;
}

void TuEdit::SetHelpText(const QString &value)
{
    // Only the first value ever set is kept as the default, so a later skin help text does not
    // replace the one set in the constructors.
    if (FHelpTextDef.isEmpty())
        FHelpTextDef = value;
    FHelpText = value;
    if (text().isEmpty() && value.isEmpty())
        clear();
    update();
}

void TuEdit::SetHelpTextFont(const SkinFont &value)
{
    FHelpTextFont = value;
    update();
}

bool TuEdit::SetSkinProperty(const QString &name, const TComponentValue &value)
{
    if (name == QLatin1String("HelpText")) {
        const auto text = TextValue(value);
        if (text)
            SetHelpText(*text);
        return text.has_value();
    }
    if (name.startsWith(QLatin1String("HelpTextFont."))) {
        SkinFont font = FHelpTextFont;
        // 13 is the length of "HelpTextFont.", so "HelpTextFont.Size" passes "Size" on. The font
        // is changed on a copy and stored only if the property applies.
        if (!ApplyFontProperty(font, name.mid(13), value))
            return false;
        SetHelpTextFont(font);
        return true;
    }
    if (name == QLatin1String("BorderStyle") || name == QLatin1String("Ctl3D")) {
        // A Ctl3D value that cannot be read as a boolean counts as bordered; for BorderStyle, any
        // value other than bsNone does.
        const bool bordered = name == QLatin1String("Ctl3D")
            ? BooleanValue(value).value_or(true)
            : value.text != QLatin1String("bsNone");
        setFrame(bordered);
        SetCenter();
        return true;
    }
    if (name == QLatin1String("MaxLength")) {
        const auto length = IntegerValue(value);
        // Zero or a negative length is accepted as read but leaves the present limit unchanged.
        if (length && *length > 0)
            setMaxLength(int(*length));
        return length.has_value();
    }
    return TuControl::SetSkinProperty(name, value);
}

bool TuEdit::ApplyColor(const QColor &color)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, color);
    setPalette(palette);
    return true;
}

bool TuEdit::ApplyCaption(const QString &text)
{
    setText(text);
    return true;
}

void TuEdit::SetCenter()
{
    const int top = FormattingTop(height(), fontMetrics().height(), Has3DBorder());
    // A negative top, which occurs when the box is shorter than the text plus its margin, is
    // clamped to 0.
    setTextMargins(0, qMax(0, top), 0, 0);
}

void TuEdit::paintEvent(QPaintEvent *event)
{
    QLineEdit::paintEvent(event);
    if (hasFocus() || !text().isEmpty() || FHelpText.isEmpty())
        return;
    QPainter painter(this);
    painter.setFont(FHelpTextFont.font);
    painter.setPen(FHelpTextFont.color);
    const QFontMetrics metrics(FHelpTextFont.font);
    // The help text is centred with its own font, not the edit's, and raised two pixels; drawText
    // takes a baseline, so the ascent is added.
    const int top = (height() - metrics.height()) / 2 - 2;
    painter.drawText(kHelpTextLeft, top + metrics.ascent(), FHelpText);
}

void TuEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept(); // no line break ever enters the text, nor reaches the window
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TuEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    emit Entered();
}

void TuEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    emit Left();
}

void TuEdit::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    SetCenter();
}

void TuEdit::changeEvent(QEvent *event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::ParentChange)
        SetCenter();
}

TuIDEdit::TuIDEdit(QWidget *parent)
    : TuEdit(parent, "TuIDEdit")
{
    SetHelpText(QStringLiteral(u"用户名/邮箱/手机号"));
}

TuPWEdit::TuPWEdit(QWidget *parent)
    : TuEdit(parent, "TuPWEdit")
{
    SetHelpText(QStringLiteral(u"请输入密码"));
    MaskWithAsterisks(*this);
}

void MaskWithAsterisks(QLineEdit &edit)
{
    auto *style = new AsteriskStyle;
    style->setParent(&edit);
    edit.setStyle(style);
    edit.setEchoMode(QLineEdit::Password);
}

} // namespace zelto
