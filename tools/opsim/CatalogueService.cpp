/*
 * Registers GET endpoints from a scenario's "catalogue" section: an optional gateway that lists
 * mod-list addresses, and documents from three lists (mod lists, server lists and backups). A
 * document keeps its text unexpanded and is published again on every request. Publishing expands
 * placeholders through the shared context, then sends the text as plain UTF-8, as a substituted
 * mod list, or as a sealed server list. The gateway, mod lists and server lists need a "time"
 * parameter and a matching "sign", while backups answer any request. Each document is published
 * once while loading, so a text that cannot be published fails the scenario and names its entry.
 */
#include "CatalogueService.h"
#include "SectionReader.h"

#include "base/TextRules.h"
#include "catalog/CatalogueSigning.h"
#include "catalog/ModListSubstitution.h"
#include "catalog/ServerListEnvelope.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace zelto::opsim {
namespace {

// How a document is published.
enum class TForm { Plain, Substituted, Sealed };

struct TDocument {
    // Expansion happens at answer time, so a reply uses the context's values as they are when the
    // request arrives.
    QString text;        // "{base}" not yet expanded
    TForm form = TForm::Plain;
};

QByteArray Publish(const TDocument &document, const TServiceContext &context)
{
    const QString text = context.Expand(document.text);
    switch (document.form) {
    case TForm::Substituted: return PublishSubstitutedModList(text);
    // The sealed text is sent as Latin-1, while plain text goes out as UTF-8 below.
    case TForm::Sealed: return SealServerList(text).toLatin1();
    case TForm::Plain: break;
    }
    return text.toUtf8();
}

TReply DocumentReply(const TDocument &document, const TServiceContext &context)
{
    TReply reply;
    reply.Body = Publish(document, context);
    // Other forms keep the reply's default content type.
    if (document.form == TForm::Sealed)
        reply.ContentType = "text/plain";
    return reply;
}

// Why a signed request is refused; empty when its time and signature are right.
QString SignatureRefusal(const TRecordedRequest &request, const QString &expectedSign, const QString &what)
{
    // A missing or non-numeric time is refused before the sign is compared, so the 0 fallback the
    // callers compute never yields an accepted signature.
    if (!ParseDecimalInt32(request.Param(QStringLiteral("time"))))
        return QStringLiteral("\"time\" is missing or not a whole number");
    if (request.Param(QStringLiteral("sign")) != expectedSign)
        return QStringLiteral("sign mismatch: %1 expected %2").arg(what, expectedSign);
    return QString();
}

class TCatalogueService : public IService {
public:
    TCatalogueService(const QJsonObject &section, TServiceContext &context) : FContext(context)
    {
        const TSectionReader reader(section, QStringLiteral("catalogue"));
        reader.AllowOnly({"gateway", "modLists", "serverLists", "backups"});
        if (section.contains(QStringLiteral("gateway")))
            AddGateway(TSectionReader(section.value(QStringLiteral("gateway")).toObject(), QStringLiteral("catalogue.gateway")));
        // Endpoints are added in section order: gateway, mod lists, server lists, then backups.
        AddDocuments(reader.Array(QStringLiteral("modLists")), QStringLiteral("modLists"), TCatalogueDocument::ModList);
        AddDocuments(reader.Array(QStringLiteral("serverLists")), QStringLiteral("serverLists"), TCatalogueDocument::ServerList);
        AddDocuments(reader.Array(QStringLiteral("backups")), QStringLiteral("backups"), std::nullopt);
    }

private:
    void AddGateway(const TSectionReader &gateway)
    {
        gateway.AllowOnly({"name", "path", "data", "fault"});
        QStringList addresses;
        for (const QJsonValue &address : gateway.Array(QStringLiteral("data"))) {
            if (!address.isString())
                gateway.Fail(QStringLiteral("\"data\" holds the mod-list addresses as strings"));
            addresses << address.toString();
        }
        FContext.AddEndpoint({gateway.Text(QStringLiteral("name"), QStringLiteral("gateway")), "GET", gateway.Path(),
            [this, addresses](const TRecordedRequest &request) { return AnswerGateway(request, addresses); },
            gateway.Fault()});
    }

    TReply AnswerGateway(const TRecordedRequest &request, const QStringList &addresses) const
    {
        // The type value is checked before the signature and refused with 400, not 403.
        if (request.Param(QStringLiteral("type")) != QLatin1String("getaway"))
            return TReply::Refusal(400, QStringLiteral("\"type\" must be getaway"));
        const QString refusal = SignatureRefusal(request,
            GatewaySignature(ParseDecimalInt32(request.Param(QStringLiteral("time"))).value_or(0)), QStringLiteral("gateway"));
        if (!refusal.isEmpty())
            return TReply::Refusal(403, refusal);
        QJsonArray data;
        for (const QString &address : addresses)
            data.append(FContext.Expand(address));
        return TReply::Json({{QStringLiteral("data"), data}});
    }

    // Signed documents (kind given) check the signature over their data name; backups do not.
    void AddDocuments(const QJsonArray &entries, const QString &list, std::optional<TCatalogueDocument> kind)
    {
        for (qsizetype i = 0; i < entries.size(); ++i) {
            // The reader is built before the object check so that its failure message can name the
            // entry, e.g. "catalogue.modLists[2]".
            const TSectionReader entry(entries[i].toObject(), QStringLiteral("catalogue.%1[%2]").arg(list).arg(i));
            if (!entries[i].isObject())
                entry.Fail(QStringLiteral("each entry is an object"));
            QStringList keys{"name", "path", "document", "text", "fault"};
            // Server lists are offered "sealed" and the other lists "substituted", and only signed
            // kinds are offered "dataName".
            keys << (kind == TCatalogueDocument::ServerList ? "sealed" : "substituted");
            if (kind)
                keys << "dataName";
            entry.AllowOnly(keys);
            const QString path = entry.Path();
            TDocument document{entry.DocumentText(), TForm::Plain};
            if (entry.Flag(QStringLiteral("sealed")))
                document.form = TForm::Sealed;
            // Checked after "sealed", so this flag decides the form if both are read as set.
            if (entry.Flag(QStringLiteral("substituted")))
                document.form = TForm::Substituted;
            try {
                // The output is discarded; only an exception matters, and it becomes a scenario
                // failure for this entry.
                Publish(document, FContext); // a document that cannot be published is a scenario mistake
            } catch (const std::exception &error) {
                entry.Fail(QString::fromLocal8Bit(error.what()));
            }
            // This unsigned handler ignores the request and is the one kept for backups.
            THandler handler = [this, document](const TRecordedRequest &) { return DocumentReply(document, FContext); };
            if (kind) {
                // Without an explicit "dataName", the name is derived from the path and kind.
                const QString dataName = entry.Text(QStringLiteral("dataName"), DataNameOf(path, *kind));
                // Signed documents replace the handler, which captures the document and data name
                // by value.
                handler = [this, document, dataName](const TRecordedRequest &request) {
                    const QString refusal = SignatureRefusal(request,
                        DocumentSignature(dataName, ParseDecimalInt32(request.Param(QStringLiteral("time"))).value_or(0)),
                        QStringLiteral("data name \"%1\"").arg(dataName));
                    return refusal.isEmpty() ? DocumentReply(document, FContext) : TReply::Refusal(403, refusal);
                };
            }
            // The endpoint's name defaults to its path.
            FContext.AddEndpoint({entry.Text(QStringLiteral("name"), path), "GET", path, handler, entry.Fault()});
        }
    }

    // Handlers capture `this` and use this context on each request, so the context must outlive
    // the endpoints.
    TServiceContext &FContext;
};

} // namespace

std::unique_ptr<IService> CreateCatalogueService(const QJsonObject &section, TServiceContext &context)
{
    return std::make_unique<TCatalogueService>(section, context);
}

} // namespace zelto::opsim
