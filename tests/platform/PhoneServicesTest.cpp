/*
 * Checks the phone-code, password-change, real-name and phone-registration services against the
 * simulated platform. Each test serves player1 with a phone number through ServePlayer, calls app
 * or dialog methods directly, and reads back the session, the button captions, the notices and the
 * recorded requests. Countdowns run without waiting: a test moves the stored deadline relative to
 * os::TickCount() and fires a single timer tick by hand. The caption then shows the remaining
 * whole seconds.
 */
#include "PlatformFixture.h"

#include "guard/MachineIdentity.h"
#include "os/TickCount.h"
#include "platform/FPhoneRegAccount.h"
#include "platform/FRealName.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

namespace zelto::testing {
namespace {

// Phone number served for player1 and used for the code requests.
const QString kPhone = QStringLiteral("13800000001");

class PhoneServices : public PlatformTest {
protected:
    // Serves player1 with phone kPhone, user id 501 and token tk-501. phoneCode passes options to
    // the service's phone-code answer, such as answerCodeType.
    void ServePlayer(QJsonObject phoneCode = {})
    {
        Serve({{"accounts", QJsonArray{Account("player1", "secret1", 1, {{"phone", kPhone}, {"user_id", "501"}, {"token", "tk-501"}})}},
            {"phoneCode", phoneCode}});
    }
    // One tick of a timer's handler, as the event loop would run it.
    static void Tick(QTimer &timer) { QMetaObject::invokeMethod(&timer, "timeout"); }
};

// A login code (type 5) disables the main window's phone button and counts a minute down on
// FMiniTimer.
TEST_F(PhoneServices, ALoginCodeCountsTheMainWindowsButtonDown)
{
    ServePlayer();
    ASSERT_TRUE(app->PhoneCodeParam(5, kPhone)); // as the change-password dialog asks
    EXPECT_FALSE(phoneButton.isEnabled());
    EXPECT_EQ(phoneButton.text(), QStringLiteral("60"));
    EXPECT_TRUE(app->FMiniTimer.isActive());
    // The deadline minus now is unsigned, and the range 59000 to 60000 leaves room for the time
    // the request took.
    EXPECT_LE(app->PhoneTickCount - os::TickCount(), 60000u);
    EXPECT_GE(app->PhoneTickCount - os::TickCount(), 59000u);

    // Sets the deadline 5500 ms ahead. The caption shows 5 seconds, so the remainder is truncated
    // to whole seconds.
    app->PhoneTickCount = os::TickCount() + 5500;
    Tick(app->FMiniTimer);
    EXPECT_EQ(phoneButton.text(), QStringLiteral("5秒后"));
    EXPECT_FALSE(phoneButton.isEnabled());

    // A deadline already past ends the countdown: the caption is reset, the button is enabled and
    // the timer stops.
    app->PhoneTickCount = os::TickCount() - 1;
    Tick(app->FMiniTimer);
    EXPECT_EQ(phoneButton.text(), QStringLiteral("获取验证码"));
    EXPECT_TRUE(phoneButton.isEnabled());
    EXPECT_FALSE(app->FMiniTimer.isActive());

    const TPlatformRequestSeen request = LastRequest("phone_code");
    // The request ext carries the code type under both type and code_type.
    EXPECT_EQ(request.ext.value("type").toString(), QStringLiteral("5"));
    EXPECT_EQ(request.ext.value("code_type").toString(), QStringLiteral("5"));
    EXPECT_EQ(request.ext.value("phone").toString(), kPhone);
    EXPECT_EQ(request.Field("game_id"), QStringLiteral("77"));
}

// The session code type changes only when a login code's answer carries one. Without
// answerCodeType it stays as it was, and a registration code (type 1) leaves both it and the main
// button alone.
TEST_F(PhoneServices, TheCodeTypeChangesOnlyForLoginCodesThatCarryOne)
{
    ServePlayer({{"answerCodeType", false}});
    TPlatformSession &session = PlatformSession();
    session.code_type = QStringLiteral("earlier");
    ASSERT_TRUE(app->PhoneCodeParam(5, kPhone));
    EXPECT_EQ(session.code_type, QStringLiteral("earlier"));
    // The session id and phone token are still stored from the answer.
    EXPECT_FALSE(session.sessionid.isEmpty());
    EXPECT_FALSE(session.phone_token.isEmpty());

    // Resets the simulator before serving the default phone-code answer.
    simulator.reset();
    ServePlayer();
    PlatformSession().code_type = QStringLiteral("earlier");
    ASSERT_TRUE(app->PhoneCodeParam(1, kPhone));
    EXPECT_EQ(PlatformSession().code_type, QStringLiteral("earlier"));
    EXPECT_EQ(phoneButton.text(), QStringLiteral("获取验证码")); // only login codes count down
    ASSERT_TRUE(app->PhoneCodeParam(5, kPhone));
    EXPECT_EQ(PlatformSession().code_type, QStringLiteral("5"));
}

// A refused request leaves the button enabled and stores no phone token.
TEST_F(PhoneServices, AFailedCodeRequestChangesNothing)
{
    ServePlayer();
    EXPECT_FALSE(app->PhoneCodeParam(5, QStringLiteral("not a phone")));
    EXPECT_EQ(Messages(), QStringList{"手机号格式错误"});
    EXPECT_TRUE(phoneButton.isEnabled());
    EXPECT_TRUE(PlatformSession().phone_token.isEmpty());
}

// The code is requested for the account name. A mismatched repeat is refused with a message, and
// matching entries then change the stored password through edit_user.
TEST_F(PhoneServices, ThePasswordChangesWithTheCodeSentToTheAccount)
{
    ServePlayer();
    ASSERT_TRUE(app->PhoneCodeParam(5, QStringLiteral("player1")));
    const QString code = Service().LastPhoneCode("player1");
    EXPECT_FALSE(app->ChangePasswdParam("player1", "newpass", code, "other"));
    EXPECT_EQ(Messages(), QStringList{"两次输入的密码不一致"});
    EXPECT_TRUE(app->ChangePasswdParam("player1", "newpass", code, "newpass"));
    EXPECT_EQ(Service().PasswordOf("player1"), QStringLiteral("newpass"));
    const TPlatformRequestSeen request = LastRequest("edit_user");
    EXPECT_EQ(request.Field("username"), QStringLiteral("player1"));
    // username is a form field, while the code and both passwords travel in the ext.
    EXPECT_EQ(request.ext.value("code").toString(), code);
    EXPECT_EQ(request.ext.value("password").toString(), QStringLiteral("newpass"));
    EXPECT_EQ(request.ext.value("repassword").toString(), QStringLiteral("newpass"));
}

// The real name is percent-encoded twice inside the form body, so each %25 is the encoded percent
// sign from the first pass.
TEST_F(PhoneServices, ARealNameIsBoundPercentEncodedInsideTheForm)
{
    ServePlayer();
    TPlatformSession &session = PlatformSession();
    session.userid = QStringLiteral("501");
    session.small_id = QStringLiteral("s-1");
    session.token = QStringLiteral("tk-501");
    session.account = QStringLiteral("player1");
    // A short card number is refused with a format message.
    EXPECT_FALSE(Platform().PhoneServices().RealNameParam(QStringLiteral("张三"), QStringLiteral("12345")));
    EXPECT_EQ(Messages(), QStringList{"身份证号码格式错误"});
    ASSERT_TRUE(Platform().PhoneServices().RealNameParam(QStringLiteral("张三"), QStringLiteral("11010519491231002X")));

    // The service decodes the name and links it to the session's userid and small_id.
    const QList<opsim::TRealNameBinding> bindings = Service().RealNameBindings();
    ASSERT_EQ(bindings.size(), 1);
    EXPECT_EQ(bindings[0].truename, QStringLiteral("张三"));
    EXPECT_EQ(bindings[0].userid, QStringLiteral("501"));
    EXPECT_EQ(bindings[0].smallId, QStringLiteral("s-1"));
    const TPlatformRequestSeen request = LastRequest("bind_name");
    EXPECT_TRUE(request.body.contains("truename=%25E5%25BC%25A0%25E4%25B8%2589&")) << request.body.toStdString();
    EXPECT_EQ(request.ext.value("game_name").toString(), QStringLiteral("传奇世界"));
    EXPECT_EQ(request.ext.value("username").toString(), QStringLiteral("player1"));
    // device_name is the computer name, and equipment_num only has to parse as a non-negative
    // number.
    EXPECT_EQ(request.ext.value("device_name").toString(), GetComputerNameText());
    bool isNumber = false;
    EXPECT_GE(request.ext.value("equipment_num").toString().toLongLong(&isNumber), 0);
    EXPECT_TRUE(isNumber);
}

// The dialog stays open on a bad card number and closes accepted on a good one. Afterwards the
// session is logged out with small_id cleared.
TEST_F(PhoneServices, TheRealNameDialogBindsAndLogsThePlayerOut)
{
    ServePlayer();
    TPlatformSession &session = PlatformSession();
    session.user_id = session.userid = QStringLiteral("501");
    session.small_id = QStringLiteral("s-1");
    session.token = QStringLiteral("tk-501");
    {
        TFrmRealName dialog(Platform().PhoneServices(), nullptr);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("实名认证"));
        dialog.show();
        dialog.NameEdit().setText(QStringLiteral("李四"));
        dialog.CardEdit().setText(QStringLiteral("bad"));
        dialog.ConfirmButton().click();
        EXPECT_TRUE(dialog.isVisible());
        dialog.CardEdit().setText(QStringLiteral("110105194912310021"));
        dialog.ConfirmButton().click();
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    // Two notices: the first comes from the refused card number, the second confirms the binding.
    ASSERT_EQ(notices.messages.size(), 2);
    EXPECT_EQ(notices.messages[1].text, QStringLiteral("已完成认证！请重新登录进入游戏"));
    EXPECT_EQ(notices.messages[1].caption, QStringLiteral("实名认证成功"));
    EXPECT_EQ(notices.messages[1].icon, NoticeIcon::Information);
    EXPECT_FALSE(session.LoggedIn());
    EXPECT_TRUE(session.small_id.isEmpty());
}

// OkClick checks that the phone is present, then its length, then the password, then that it is
// all digits, and finally refuses phone registration. Each case fails one check, and the dialog
// stays open.
TEST_F(PhoneServices, TheRegistrationDialogChecksItsFieldsInOrder)
{
    ServePlayer();
    app->ShowPhoneReg(); // shown without waiting
    ASSERT_TRUE(Platform().PhoneReg());
    TFrmPhoneRegAccount &dialog = *Platform().PhoneReg();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("手机账号注册"));
    struct Case {
        const char *phone;
        const char *code;
        const char *message;
        const char *caption;
        NoticeIcon icon;
    };
    const Case cases[] = {
        {"  ", "123", "手机号必须输入！", "提示信息", NoticeIcon::None},
        {" 123 ", "", "手机号长度必须大于11位！", "提示信息", NoticeIcon::None},
        {"13800000001", "", "密码不可为空！", "提示信息", NoticeIcon::None},
        {"138 0000001", "123", "手机号必须是数字.", "提示", NoticeIcon::Error},
        {"1380000000a", "123", "手机号必须是数字.", "提示", NoticeIcon::Error},
        {"13800000001", "123", "暂不支持手机号注册，请使用账号注册", "提示", NoticeIcon::Information},
    };
    for (const Case &c : cases) {
        notices.messages.clear();
        dialog.PhoneEdit().setText(QString::fromUtf8(c.phone));
        dialog.CodeEdit().setText(QString::fromUtf8(c.code));
        dialog.OkClick();
        ASSERT_EQ(notices.messages.size(), 1) << c.message;
        EXPECT_EQ(notices.messages[0].text, QString::fromUtf8(c.message));
        EXPECT_EQ(notices.messages[0].caption, QString::fromUtf8(c.caption)) << c.message;
        EXPECT_EQ(notices.messages[0].icon, c.icon) << c.message;
        EXPECT_TRUE(dialog.isVisible()) << c.message;
    }
    // Input limits are 20 characters for the phone, 10 for the code and 32 for the password, which
    // is masked with *.
    EXPECT_EQ(dialog.PhoneEdit().maxLength(), 20);
    EXPECT_EQ(dialog.CodeEdit().maxLength(), 10);
    EXPECT_EQ(dialog.PasswordEdit().maxLength(), 32);
    EXPECT_EQ(dialog.PasswordEdit().echoMode(), QLineEdit::Password);
    EXPECT_EQ(dialog.PasswordEdit().style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, &dialog.PasswordEdit()),
        '*');
}

// The registration dialog's send button requests type 1 codes and counts down on the dialog's own
// timer, separate from the main window's button.
TEST_F(PhoneServices, TheRegistrationCodeButtonCountsTheMinuteDown)
{
    ServePlayer();
    TFrmPhoneRegAccount dialog(Platform().PhoneServices(), nullptr);
    dialog.PhoneEdit().setText(kPhone);
    dialog.SendClick();
    EXPECT_EQ(LastRequest("phone_code").ext.value("type").toString(), QStringLiteral("1"));
    QPushButton &send = dialog.SendButton();
    EXPECT_EQ(send.text(), QStringLiteral("60"));
    EXPECT_FALSE(send.isEnabled());
    EXPECT_TRUE(dialog.Timer().isActive());
    EXPECT_EQ(phoneButton.text(), QStringLiteral("获取验证码")); // the main window's button is not involved

    QStringList captions;
    // Remaining times of 59500, 30200 and 800 ms show 59, 30 and 0 seconds: the milliseconds
    // divided by 1000 and truncated.
    for (quint32 left : {59500u, 30200u, 800u}) {
        dialog.FPhoneRegTickCount = os::TickCount() + left;
        dialog.TimerTick();
        captions << send.text();
    }
    EXPECT_EQ(captions, (QStringList{"59秒后", "30秒后", "0秒后"}));
    // A deadline equal to now ends the countdown and restores the send caption.
    dialog.FPhoneRegTickCount = os::TickCount();
    dialog.TimerTick();
    EXPECT_EQ(send.text(), QStringLiteral("发送"));
    EXPECT_TRUE(send.isEnabled());
    EXPECT_FALSE(dialog.Timer().isActive());
}

} // namespace
} // namespace zelto::testing
