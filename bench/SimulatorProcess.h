/*
 * Runs zelto-opsim as a separate process for the benchmark's lifetime and hands out the base URL
 * it serves on. The constructor writes the scenario as JSON into a temporary folder, starts the
 * simulator with that file, and reads its standard output until a line carries the base. It throws
 * if either step fails. BytesSent asks the running simulator for its endpoint list over HTTP and
 * blocks until the answer comes. The destructor terminates the process and waits for it, so the
 * folder holding the scenario file is removed only after the process has ended.
 */
#pragma once

// The operator simulator as the player meets it: zelto-opsim in a process of its own, so that
// its serving costs the benchmark process nothing.
#include <QByteArray>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTemporaryDir>

#include <stdexcept>

namespace zelto::bench {

class TSimulatorProcess {
public:
    explicit TSimulatorProcess(const QJsonObject &scenario)
    {
        const QString scenarioFile = FFolder.filePath(QStringLiteral("scenario.json"));
        QFile file(scenarioFile);
        if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(scenario).toJson()) < 0)
            throw std::runtime_error("cannot write the scenario");
        file.close();
        FProcess.start(QStringLiteral(ZELTO_BIN_DIR "/tools/zelto-opsim"), { QStringLiteral("--scenario"), scenarioFile });
        const QByteArray prefix = "ZELTO_OPSIM_BASE=";
        // The loop ends when ten seconds pass with no output or when the process closes its
        // output; the base is taken from whichever line carries the prefix.
        while (FProcess.waitForReadyRead(10000)) {
            for (const QByteArray &line : FProcess.readAllStandardOutput().split('\n')) {
                if (line.startsWith(prefix))
                    FBase = QString::fromLatin1(line.mid(prefix.size()).trimmed());
            }
            if (!FBase.isEmpty())
                return;
        }
        // Reached when the output stopped without a base line, for example when the simulator
        // exited early.
        throw std::runtime_error("zelto-opsim did not start");
    }
    ~TSimulatorProcess()
    {
        FProcess.terminate();
        FProcess.waitForFinished();
    }

    QString BaseUrl() const { return FBase; }

    // The bytes of answer bodies the endpoint has sent so far (its request log's sum).
    qint64 BytesSent(const QString &endpoint) const
    {
        QNetworkAccessManager manager;
        QNetworkReply *reply = manager.get(QNetworkRequest(QUrl(FBase + QStringLiteral("/__opsim/endpoints"))));
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        // The local event loop blocks this call until the reply finishes, so BytesSent works
        // without an application event loop running.
        loop.exec();
        // An unreadable or failed answer parses to an empty array, so the search below finds
        // nothing and the call returns -1.
        const QJsonArray endpoints = QJsonDocument::fromJson(reply->readAll()).array();
        reply->deleteLater();
        for (const QJsonValue &entry : endpoints) {
            if (entry.toObject().value(QLatin1String("name")).toString() == endpoint)
                return qint64(entry.toObject().value(QLatin1String("sent")).toDouble());
        }
        return -1;
    }

private:
    QTemporaryDir FFolder;
    QProcess FProcess;
    QString FBase;
};

} // namespace zelto::bench
