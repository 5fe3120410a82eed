/*
 * Skinned combo boxes. The skin loader hands each named property to SetSkinProperty, which handles
 * the properties a combo box knows and passes the rest to TuControl. The base TuComboBox takes the
 * item list, the selected index and the 3-D border flag. TuResolutionCombobox adds a drop button
 * picture, draws a flat frame with that picture when the 3-D border is off, and records in
 * m_droppedDown whether its popup is open.
 */
#include "ui/Comboboxes.h"

#include <QPainter>

namespace zelto {

TuComboBox::TuComboBox(QWidget *parent, const char *className)
    : QComboBox(parent)
    , TuControl(*this, className)
{
}

bool TuComboBox::SetSkinProperty(const QString &name, const TComponentValue &value)
{
    // A value that is not a list is refused with false and leaves the present items in place; a
    // list replaces them all.
    if (name == QLatin1String("Items.Strings")) {
        if (value.kind != TValueKind::List)
            return false;
        clear();
        addItems(TextListValue(value));
        return true;
    }
    if (name == QLatin1String("ItemIndex")) {
        // A value that cannot be read as an integer returns false and keeps the current selection.
        const auto index = IntegerValue(value);
        if (index)
            setCurrentIndex(int(*index));
        return index.has_value();
    }
    if (name == QLatin1String("Ctl3D")) {
        const auto flag = BooleanValue(value);
        if (flag) {
            m_border3D = *flag;
            update();
        }
        return flag.has_value();
    }
    return TuControl::SetSkinProperty(name, value);
}

bool TuComboBox::ApplyColor(const QColor &color)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, color);
    palette.setColor(QPalette::Button, color);
    setPalette(palette);
    return true;
}

bool TuComboBox::ApplyCaption(const QString &text)
{
    // On a box that is not editable, setCurrentText selects the first item with this text, if
    // there is one, rather than showing free text.
    setCurrentText(text);
    return true;
}

TuServerCombobox::TuServerCombobox(QWidget *parent)
    : TuComboBox(parent, "TuServerCombobox")
{
}

TuResolutionCombobox::TuResolutionCombobox(QWidget *parent)
    : TuComboBox(parent, "TuResolutionCombobox")
{
    // The program carries no "DROPCMD" picture, so the skin supplies the button picture.
}

bool TuResolutionCombobox::SetSkinProperty(const QString &name, const TComponentValue &value)
{
    if (name == QLatin1String("ButtonPicture.Data")) {
        if (value.kind != TValueKind::Binary)
            return false;
        FButtonPicture = QPixmap::fromImage(DecodePicture(PictureFileFromData(value.bytes)));
        update();
        return true;
    }
    return TuComboBox::SetSkinProperty(name, value);
}

void TuResolutionCombobox::ReplaceItems(const QStringList &items)
{
    clear();
    addItems(items);
}

QRect TuResolutionCombobox::ButtonPictureRect() const
{
    const QRect client = rect();
    // The picture sits in the rightmost 18 pixels inside a one-pixel frame: for a 100x20 box,
    // rect() ends at (99,19), which gives the rectangle from (82,1) to (98,18).
    return QRect(QPoint(client.right() + 1 - 18, client.top() + 1),
        QPoint(client.right() - 1, client.bottom() - 1));
}

void TuResolutionCombobox::paintEvent(QPaintEvent *event)
{
    QComboBox::paintEvent(event);
    if (Has3DBorder())
        return;
    QPainter painter(this);
    painter.setPen(QPen(QColor::fromRgb(kFrameColour), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    if (!FButtonPicture.isNull())
        painter.drawPixmap(ButtonPictureRect(), FButtonPicture);
}

void TuResolutionCombobox::SetDroppedDown(bool dropped)
{
    if (dropped)
        showPopup();
    else
        hidePopup();
}

void TuResolutionCombobox::showPopup()
{
    // The flag is set before the popup opens and cleared only after it closes, so it is true the
    // whole time the popup is up.
    m_droppedDown = true;
    QComboBox::showPopup();
}

void TuResolutionCombobox::hidePopup()
{
    QComboBox::hidePopup();
    m_droppedDown = false;
}

} // namespace zelto
