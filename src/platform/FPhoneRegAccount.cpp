/*
 * A dialog for registering an account by phone number, with fields for the phone, the code and the
 * password. The send button asks the phone services for a registration code and, once that
 * succeeds, locks itself for a one-minute countdown driven by a one-second timer. At the end it
 * takes its original caption back from its tooltip. OK checks the fields in a fixed order and
 * passes them to PhoneRegAccountParam, and closes the dialog only when that call returns true.
 * Refuse puts the focus on the field at fault and shows the message.
 */
#include "platform/FPhoneRegAccount.h"

#include "base/Notifier.h"
#include "os/TickCount.h"
#include "platform/PhoneServices.h"
#include "ui/Edits.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zelto {
namespace {

// Maximum input lengths for the phone, code and password edits.
constexpr int kPhoneLength = 20;
constexpr int kCodeLength = 10;
constexpr int kPasswordLength = 32;
// The fewest characters a trimmed phone number may have.
constexpr int kShortestPhone = 4;
constexpr int kCountdownTickMs = 1000;
// The countdown lasts 60000 ms, which is why SendClick starts the caption at "60".
constexpr quint32 kCountdownMs = 60000;

// Creates the edit without a parent; it gets one when its layout is installed on the dialog.
QLineEdit *LimitedEdit(int maxLength)
{
    auto *edit = new QLineEdit;
    edit->setMaxLength(maxLength);
    return edit;
}

bool AllDigits(const QString &text)
{
    // Only ASCII 0-9 count as digits, so full-width digits fail; an empty text passes, since
    // all_of over no characters is true.
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

TFrmPhoneRegAccount::TFrmPhoneRegAccount(TPhoneServices &services, QWidget *parent)
    : QDialog(parent)
    , FServices(services)
    , FPhone(LimitedEdit(kPhoneLength))
    , FCode(LimitedEdit(kCodeLength))
    , FPassword(LimitedEdit(kPasswordLength))
    , FSend(new QPushButton(QStringLiteral("发送")))
{
    setObjectName(QStringLiteral("FrmPhoneRegAccount"));
    setWindowTitle(QStringLiteral("手机账号注册"));
    MaskWithAsterisks(*FPassword);
    FSend->setToolTip(FSend->text()); // the caption a countdown restores

    auto *group = new QGroupBox(QStringLiteral("注册账号"));
    auto *fields = new QFormLayout(group);
    auto *codeRow = new QHBoxLayout;
    codeRow->addWidget(FCode);
    codeRow->addWidget(FSend);
    fields->addRow(QStringLiteral("手机号"), FPhone);
    fields->addRow(QStringLiteral("验证码"), codeRow);
    fields->addRow(QStringLiteral("设置密码"), FPassword);

    auto *cancel = new QPushButton(QStringLiteral("取消"));
    auto *ok = new QPushButton(QStringLiteral("确定"));
    auto *test = new QPushButton(QStringLiteral("测试"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(test);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);

    // The interval is set here, but the timer runs only from a successful SendClick until the
    // countdown ends.
    FTimer.setInterval(kCountdownTickMs);
    connect(&FTimer, &QTimer::timeout, this, &TFrmPhoneRegAccount::TimerTick);
    connect(FSend, &QPushButton::clicked, this, &TFrmPhoneRegAccount::SendClick);
    connect(ok, &QPushButton::clicked, this, &TFrmPhoneRegAccount::OkClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmPhoneRegAccount::SendClick()
{
    // On a failed request the button stays enabled and no countdown starts; the phone text is sent
    // as typed, not trimmed.
    if (!FServices.PhoneCodeParam(kPhoneCodeRegistration, FPhone->text()))
        return;
    FTimer.start();
    FSend->setEnabled(false);
    FSend->setText(QStringLiteral("60"));
    // The deadline is an absolute tick count; each timer tick compares against it rather than
    // counting ticks, so late timer events do not stretch the minute.
    FPhoneRegTickCount = os::TickCount() + kCountdownMs;
}

void TFrmPhoneRegAccount::TimerTick()
{
    const quint32 now = os::TickCount();
    // Whole seconds left, truncated: 59400 ms remaining shows "59"; on the last tick this caption
    // is overwritten by the restored one below.
    FSend->setText(QString::number((FPhoneRegTickCount - now) / 1000) + QStringLiteral("秒后"));
    // Once the deadline is reached, the button is re-enabled, its caption is restored from the
    // tooltip saved in the constructor, and the timer stops.
    if (now >= FPhoneRegTickCount) {
        FSend->setEnabled(true);
        FSend->setText(FSend->toolTip());
        FTimer.stop();
    }
}

void TFrmPhoneRegAccount::OkClick()
{
    // The checks run in order and the first failure ends the method; only the emptiness and length
    // checks use the trimmed text.
    const QString phone = FPhone->text().trimmed();
    if (phone.isEmpty())
        return Refuse(*FPhone, QStringLiteral("手机号必须输入！"), QStringLiteral("提示信息"), false);
    if (phone.size() < kShortestPhone)
        return Refuse(*FPhone, QStringLiteral("手机号长度必须大于11位！"), QStringLiteral("提示信息"), false);
    if (FCode->text().isEmpty())
        return Refuse(*FCode, QStringLiteral("密码不可为空！"), QStringLiteral("提示信息"), false);
    // This check reads the untrimmed text, so spaces around the number are refused here even
    // though the earlier checks passed; it is the only refusal shown with the error icon.
    if (!AllDigits(FPhone->text()))
        return Refuse(*FPhone, QStringLiteral("手机号必须是数字."), QStringLiteral("提示"), true);
    // The password is passed unchecked; the dialog closes only when the call reports success.
    if (FServices.PhoneRegAccountParam(FPhone->text(), FCode->text(), QString(), QString(), FPassword->text(), QString()))
        close();
}

// Returns void, so OkClick can end with `return Refuse(...)`.
void TFrmPhoneRegAccount::Refuse(QLineEdit &field, const QString &text, const QString &caption, bool errorIcon)
{
    field.setFocus();
    Notifier().ShowMessage(text, caption, errorIcon ? NoticeIcon::Error : NoticeIcon::None);
}

} // namespace zelto
