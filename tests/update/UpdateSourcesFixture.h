#pragma once

#include "OpSim.h"
#include "UpdateService.h"
#include "base/Digests.h"
#include "support/LocalState.h"
#include "support/PackedLauncherFixture.h"
#include "support/QtPrinters.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>

// The update sources served by zelto-opsim on loopback, the test's own folders, and the
// launcher's netdisk host and album base pointed at the simulator.
namespace zelto::testing {

inline QByteArray Numbered(int size, int seed = 0)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char(i * 31 + seed);
    return bytes;
}

// FileMD5 of a file with this content.
inline QString FileMD5Of(const QByteArray &content)
{
    return QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Md5).toHex().toUpper());
}

inline QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

inline QJsonObject FileEntry(const QString &path, const QByteArray &content)
{
    return {{"path", path}, {"base64", QString::fromLatin1(content.toBase64())}};
}

// A started simulator with this "updates" section (beside the scenario's other sections), the
// launcher's netdisk host and album base pointed at it for the state's lifetime.
inline std::unique_ptr<opsim::OpSim> ServeUpdateSources(ScopedLocalState &state, const QJsonObject &updates,
    QJsonObject scenario = {})
{
    scenario.insert("updates", updates);
    auto simulator = std::make_unique<opsim::OpSim>(scenario);
    simulator->Start();
    state.SetEnvironment("ZELTO_NETDISK_HOST", (simulator->BaseUrl() + opsim::kNetdiskHostPath).toUtf8());
    state.SetEnvironment("ZELTO_ALBUM_BASE", (simulator->BaseUrl() + opsim::kAlbumBasePath).toUtf8());
    return simulator;
}

class UpdateSources : public ::testing::Test {
protected:
    void Serve(const QJsonObject &updates) { simulator = ServeUpdateSources(state, updates); }
    QString Url(const QString &path) const { return simulator->BaseUrl() + path; }
    void SetFault(const QString &endpoint, const char *fault)
    {
        simulator->SetFault(endpoint, opsim::TFault::FromJson(QJsonDocument::fromJson(fault).object(), "test"));
    }
    // The files left in the temporary folder.
    QStringList TempEntries() const
    {
        return QDir(state.TemporaryFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    ScopedLocalState state;
    std::unique_ptr<opsim::OpSim> simulator;
};

} // namespace zelto::testing
