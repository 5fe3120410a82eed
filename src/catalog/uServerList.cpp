/*
 * Holds the launcher's server and update catalogues and fills them from JSON.
 * LoadServerListFromJSONString parses through TSrvlist, then flattens each group's entries into
 * TServerItem rows, and LoadModInfoFromJSONString copies the page addresses from TModinfo. Both
 * store an MD5 of the source text first, so the digest follows the text even when parsing fails.
 * ServerTreeOrder turns the flat list into header and server lines for a tree.
 */
#include "catalog/uServerList.h"

#include "base/Digests.h"
#include "base/TextRules.h"
#include "base/Trace.h"

#include <QHash>


namespace zelto {

void TServerItem::AssignTo(TServerItem &target) const
{
    target.Name = Name;
    target.Enable = Enable;
    target.Port = Port;
    target.Host = Host;
    target.ServerName = ServerName;
    target.GroupName = GroupName;
    target.Key = Key;
    target.DisplayName = DisplayName;
    target.ImageIndex = ImageIndex;
}

QString TServerItem::StateText() const
{
    // States outside 1 to 4 give no suffix.
    switch (State) {
    case 1: return QStringLiteral("-新服");
    case 2: return QStringLiteral("-畅通");
    case 3: return QStringLiteral("-爆满");
    case 4: return QStringLiteral("-维护");
    default: return QString();
    }
}

void TUpdateItem::AssignTo(TUpdateItem &target) const
{
    target.Name = Name;
    target.Enable = Enable;
    target.Url = Url;
    target.Code = Code;
    target.Zip = Zip;
    target.FileName = FileName;
    target.Path = Path;
    target.DownKind = DownKind;
    target.DownType = DownType;
}

QList<TServerTreeLine> ServerTreeOrder(const TServerList &servers)
{
    // Equivalent to repeatedly walking the list for the first untaken server's group, in one
    // pass: each group collects its servers where it first appears.
    std::vector<std::vector<const TServerItem *>> groups;
    QHash<QString, std::size_t> groupOfName;
    for (int i = 0; i < servers.Count(); ++i) {
        const TServerItem &server = servers.Items(i);
        // A server without a group becomes a group of its own. For example, A(g1), B(none), C(g1),
        // D(g2) give the lines "g1", A, C, "", B, "g2", D.
        if (server.GroupName.isEmpty()) {
            groups.push_back({&server});
            continue;
        }
        auto position = groupOfName.constFind(server.GroupName);
        if (position == groupOfName.cend()) {
            position = groupOfName.insert(server.GroupName, groups.size());
            groups.emplace_back();
        }
        groups[*position].push_back(&server);
    }
    QList<TServerTreeLine> lines;
    // Each group adds one header line and each server adds one line, so the reserve is exact.
    lines.reserve(servers.Count() + qsizetype(groups.size()));
    for (const std::vector<const TServerItem *> &group : groups) {
        // A null server pointer marks a header line. A group is never empty, so front() is valid.
        lines.append({group.front()->GroupName, nullptr});
        for (const TServerItem *server : group)
            lines.append({QString(), server});
    }
    return lines;
}

// Resets the catalogues and addresses and restores the display defaults. FResFolder, Modinfo,
// Srvlist and the two digests are left as they are.
void TServerInfo::Clear()
{
    UpdateItems.Clear();
    ServerList.Clear();
    LoginURL.clear();
    PayURL.clear();
    HomeURL.clear();
    ContactURL.clear();
    MiniPwd.clear();
    MiniURL.clear();
    ClassicsUI = true;
    FullScreen = false;
    VBlank = true;
    Do3D = true;
    DisplaySize = TDisplaySize::ds1024;
    EnabledMini = false;
    AssistantKind = 0;
}

void TServerInfo::SetResFolder(const QString &folder)
{
    // Empty input falls back to the default resource folder, which keeps its trailing backslash.
    FResFolder = folder.isEmpty() ? QStringLiteral("ZeltoResource\\") : folder;
}

int TServerInfo::CountOf(TutDownType type) const
{
    int count = 0;
    for (int i = 0; i < UpdateItems.Count(); ++i)
        count += UpdateItems.Items(i).DownType == type ? 1 : 0;
    return count;
}

bool TServerInfo::LoadModInfoFromJSONString(const QString &Source, QString &GameType)
{
    ModInfoMd5 = StrMD5(Source);
    const bool loaded = Modinfo.InitModinfo(Source, GameType);
    // The addresses are copied whether or not InitModinfo succeeded.
    LoginURL = Modinfo.NoticeUrl();
    PayURL = Modinfo.HomeUrl(); // the mod list carries no payment page
    HomeURL = Modinfo.HomeUrl();
    ContactURL = Modinfo.HelpUrl();
    return loaded;
}

bool TServerInfo::LoadServerListFromJSONString(const QString &Source)
{
    SrvLstMd5 = StrMD5(Source);
    // An empty text leaves the previous groups in the document; they are not listed again.
    if (!Srvlist.InitServerLst(Source))
        return false;
    // ServerList is not cleared here, so each successful load adds to the servers already listed.
    for (int g = 0; g < Srvlist.Count(); ++g) {
        const TServerGroupItem &group = *Srvlist.GetItem(g);
        // Entries are walked from last to first, so within a group the servers are added in
        // reverse document order, while the groups keep their order.
        for (int e = group.Count() - 1; e >= 0; --e) {
            const TServerItem_JSON &entry = *group.GetItem(e);
            std::optional<qint32> port = ParseDecimalInt32(entry.Fport);
            const std::optional<qint32> state = ParseDecimalInt32(entry.Fstate);
            // A non-empty x value replaces the port, and only its parse decides whether the entry
            // is kept. For example, port "7000" with x "abc" drops the entry.
            if (!entry.Fportxy.isEmpty())
                port = ParseDecimalInt32(entry.Fportxy);
            // An entry whose port or state is not a decimal 32-bit integer is traced with its
            // group and entry indices and skipped.
            if (!port || !state) {
                Trace(QStringLiteral("[Error] %1-%2 %3-%4").arg(g).arg(e).arg(group.FName, entry.Fsrvname));
                continue;
            }
            TServerItem &server = ServerList.Add();
            server.GroupName = group.FName;
            server.DisplayName = entry.Fsrvname;
            server.Host = entry.Fsrvip;
            server.Port = *port;
            server.Srvid = entry.Fsrvid;
            server.State = *state;
            server.ImageIndex = 1;
        }
    }
    return true;
}

} // namespace zelto
