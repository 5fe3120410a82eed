/*
 * Tests the simulator's platform section, which answers the login, phone-code and related form
 * posts. Requests are lists of "key=value" lines. AssembleParamList builds them with extra fields
 * in "ext" and a final "sign" line made with the deployment's platform secret, and the hand-built
 * lists below follow the same shape. Msg posts a list and returns the msg text of the answer. The
 * tests check scenario validation, each way a badly signed or incomplete request is refused along
 * with its logged note, the phone code kept for reading back, and the paths the zelto-opsim tool
 * lists with --check.
 */
#include "OpSim.h"
#include "PlatformService.h"
#include "ScenarioRefusal.h"
#include "base/HttpClient.h"
#include "deploy/Deployment.h"
#include "platform/PlatformRequest.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>

namespace zelto::opsim {
namespace {

// Device fields that each request's ext must carry; a request without them is refused with a note
// naming sdk_app_id.
const QStringList kDeviceBlock{"sdk_app_id=", "sdk_app_key=", "sdk_channel=", "width=1024", "height=768", "os=Microsoft",
    "device_id=d", "model=pc", "sdk_ver=1.0.0", "app_ver=23.7.21.0", "domain=", "alliance=", "promotion_id=", "promotion_type="};

// One account, player1 with password secret1, a fixed phone code, and the platform name zelto that
// every request has to carry.
QJsonObject Scenario()
{
    return QJsonDocument::fromJson(R"({"platform": {
        "identity": {"platform": "zelto"},
        "accounts": [{"username": "player1", "password": "secret1"}],
        "phoneCode": {"code": "246810"}
    }})").object();
}

// Posts a form to the simulator and reads the answer's msg.
QString Msg(const OpSim &simulator, const QString &path, const QStringList &list)
{
    // The answer status is not checked; a body that isn't JSON yields an empty msg.
    const THttpResponse answer = HttpFetch(HttpFormPost(simulator.BaseUrl() + path, "test", FormFieldsOf(list)));
    return QJsonDocument::fromJson(answer.Body).object().value("msg").toString();
}

QStringList LoginMain(const QString &platform = QStringLiteral("zelto"))
{
    // The login form's own fields, without ext or sign. The platform is a parameter so that one
    // case can claim another platform.
    return {"platform=" + platform, "cpgameid=", "subject=", "username=player1", "password=secret1", "code_type=", "yx_extend="};
}

TEST(PlatformService, ScenarioMistakesAreNamed)
{
    struct Case {
        const char *scenario;
        const char *message;
    };
    const Case cases[] = {
        {R"({"platform": {"users": []}})", "platform: unknown member \"users\""},
        {R"({"platform": {"accounts": [{"password": "x"}]}})", "platform.accounts[0]: \"username\" must be given"},
        {R"({"platform": {"accounts": [{"username": "a", "ext": null, "small_list": []}]}})", "travels inside \"ext\""},
        {R"({"platform": {"accounts": [{"username": "a", "small_list": [{"small_id": "s", "secLogin": "maybe"}]}]}})",
            "platform.accounts[0].small_list[0]: \"secLogin\" is one of"},
        {R"({"platform": {"thirdLogin": {"qq": {"account": "nobody"}}}})", "platform.thirdLogin.qq: \"account\" must name"},
        {R"({"platform": {"thirdLogin": {"msn": {}}}})", "platform.thirdLogin: unknown member \"msn\""},
        {R"({"platform": {"faults": {"signin": {"kind": "down"}}}})", "platform.faults: unknown member \"signin\""},
        {R"({"platform": {"faults": {"login": {"kind": "sluggish"}}}})", "platform.faults.login: unknown fault kind"},
    };
    for (const Case &c : cases)
        ExpectRefused(QJsonDocument::fromJson(c.scenario).object(), c.scenario, c.message);
}

TEST(PlatformService, ChecksTheSignatureTheExtAndTheIdentity)
{
    OpSim simulator(Scenario());
    simulator.Start();
    // Each signed list uses the secret the deployment holds, which is the one the simulator checks
    // against.
    const QString secret = deploy::PlatformSecret();
    const QStringList ext = kDeviceBlock + QStringList{"event=password"};
    EXPECT_EQ(Msg(simulator, platformpath::kLogin, AssembleParamList(LoginMain(), ext, secret)), QStringLiteral("登录成功"));

    QStringList tampered = AssembleParamList(LoginMain(), ext, secret);
    // Changing a field after signing keeps the old sign, which no longer matches the fields.
    tampered.replace(tampered.indexOf("password=secret1"), "password=secret2");
    QStringList signNotLast = AssembleParamList(LoginMain(), ext, secret);
    // Moves the final sign line to the front without changing its value.
    signNotLast.move(signNotLast.size() - 1, 0);
    QStringList withoutExt = LoginMain();
    // Sorted and signed the same way as the assembled lists, so the missing ext is the only fault.
    SortParamLines(withoutExt);
    withoutExt << "sign=" + PlatformSignature(withoutExt, secret);
    // "%%%" is not Base64, while the list is still sorted and correctly signed.
    QStringList extNotBase64 = LoginMain() + QStringList{"ext=%%%"};
    SortParamLines(extNotBase64);
    extNotBase64 << "sign=" + PlatformSignature(extNotBase64, secret);
    struct Case {
        const char *name;
        QStringList list;
        const char *msg;
        const char *note;
    };
    const Case cases[] = {
        {"tampered", tampered, "签名错误", "sign mismatch"},
        {"sign not last", signNotLast, "签名错误", "the last field must be \"sign\""},
        {"no ext", withoutExt, "参数错误", "\"ext\" is missing"},
        {"ext not Base64 JSON", extNotBase64, "参数错误", "\"ext\" is not the Base64"},
        {"device block missing", AssembleParamList(LoginMain(), {"event=password"}, secret), "参数错误", "ext \"sdk_app_id\" is missing"},
        {"event missing", AssembleParamList(LoginMain(), kDeviceBlock, secret), "参数错误", "ext \"event\" is missing"},
        {"another platform", AssembleParamList(LoginMain("other"), ext, secret), "参数错误", "\"platform\" is \"other\""},
    };
    for (const Case &c : cases) {
        // Each case starts from an empty log, and the note on its request must begin with the
        // expected text.
        simulator.ClearLog();
        EXPECT_EQ(Msg(simulator, platformpath::kLogin, c.list), QString::fromUtf8(c.msg)) << c.name;
        EXPECT_TRUE(simulator.Requests().last().Note.startsWith(QString::fromUtf8(c.note)))
            << c.name << ": " << simulator.Requests().last().Note.toStdString();
    }
}

TEST(PlatformService, KeepsThePhoneCodeItSentForTheTestAndTheLog)
{
    OpSim simulator(Scenario());
    simulator.Start();
    // The phone-code form has no username or password; type, code_type and phone travel in ext
    // along with the device block.
    const QStringList main{"platform=zelto", "cpgameid=", "subject=", "game_id=", "yx_extend="};
    EXPECT_EQ(Msg(simulator, platformpath::kPhoneCode,
                  AssembleParamList(main, QStringList{"type=5", "code_type=5", "phone=13800000001"} + kDeviceBlock,
                      deploy::PlatformSecret())),
        QStringLiteral("发送成功"));
    // The simulator keeps the code it sent for each phone number; a number it never sent to reads
    // back as empty.
    EXPECT_EQ(simulator.Platform()->LastPhoneCode("13800000001"), QStringLiteral("246810"));
    EXPECT_TRUE(simulator.Platform()->LastPhoneCode("13800000002").isEmpty());
    const QJsonObject logged = simulator.LogJson().last().toObject();
    EXPECT_EQ(logged.value("note").toString(), QStringLiteral("code 246810 sent to 13800000001 (kind 5)"));
    // The authorize page answers 404 for a query key it doesn't know.
    EXPECT_EQ(HttpFetch(HttpGet(simulator.BaseUrl() + "/third/authorize?query_key=none", "browser")).Status, 404);
}

TEST(PlatformService, TheCommandListsTheSevenPathsAndThePage)
{
    QTemporaryDir folder;
    const QString scenario = folder.filePath("scenario.json");
    QFile file(scenario);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(Scenario()).toJson());
    file.close();
    QProcess process;
    // --check prints the endpoints as a JSON array on stdout and exits with 0.
    process.start(QStringLiteral(ZELTO_BIN_DIR "/tools/zelto-opsim"), {"--scenario", scenario, "--check"});
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 0);
    const QJsonArray endpoints = QJsonDocument::fromJson(process.readAllStandardOutput()).array();
    QStringList paths;
    for (const QJsonValue &endpoint : endpoints)
        paths << endpoint.toObject().value("path").toString();
    // The list must come in this exact order: the seven /v1 paths followed by the authorize page.
    EXPECT_EQ(paths, (QStringList{"/v1/login", "/v1/sec_login", "/v1/phone_code", "/v1/edit_user", "/v1/bind_name",
                         "/v1/get_third_login_url", "/v1/get_third_login_result", "/third/authorize"}));
}

} // namespace
} // namespace zelto::opsim
