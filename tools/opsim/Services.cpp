/*
 * Lists the service kinds a scenario can name, each with its section key, a summary and its
 * factory, and builds the JSON replies that services answer with.
 */
#include "CatalogueService.h"
#include "GateService.h"
#include "PlatformService.h"
#include "Service.h"
#include "UpdateService.h"

#include <QJsonDocument>

#include <array>

namespace zelto::opsim {

std::span<const TServiceKind> ServiceKinds()
{
    // Static, so the returned span stays valid for the whole run.
    static constexpr std::array kinds{
        TServiceKind{"catalogue", "gateway, signed mod lists and server lists, backup mod lists",
            &CreateCatalogueService},
        TServiceKind{"gate", "login gates, one loopback port per server entry", &CreateGateService},
        TServiceKind{"platform", "account platform: login, sub-accounts, phone codes, password change, real-name, QQ / WeChat",
            &CreatePlatformService},
        TServiceKind{"updates", "update sources: files with byte ranges, netdisk share pages, photo albums",
            &CreateUpdateService},
    };
    return kinds;
}

TReply TReply::Json(const QJsonObject &object)
{
    TReply reply;
    reply.Body = QJsonDocument(object).toJson(QJsonDocument::Compact);
    return reply;
}

TReply TReply::Refusal(int status, const QString &why)
{
    // Json leaves the status at 200, so it is set afterwards; Note carries the same reason into
    // the request log.
    TReply reply = Json({{QStringLiteral("msg"), why}});
    reply.Status = status;
    reply.Note = why;
    return reply;
}

} // namespace zelto::opsim
