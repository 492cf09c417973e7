#include "settings/away_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace uhr {

AwayStore::AwayStore(const QString& stateFolder)
    : path_(QDir(stateFolder).filePath(QStringLiteral("uhr/away-periods"))) {}

AwayDay AwayStore::load() const {
    // Only a regular file of a size ours can have: a FIFO or a device planted here would hang
    // or feed the read without end.
    const QFileInfo info(path_);
    if (!info.isFile() || info.size() > static_cast<qint64>(AwayDay::MaxTextBytes)) {
        return {};
    }
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray text = file.read(static_cast<qint64>(AwayDay::MaxTextBytes) + 1);
    return AwayDay::fromText(
               std::string_view(text.constData(), static_cast<std::size_t>(text.size())))
        .value_or(AwayDay{});
}

WriteResult AwayStore::save(const AwayDay& day) const {
    const QString folder = QFileInfo(path_).path();
    if (!QDir().mkpath(folder)) {
        return {false, QStringLiteral("Der Ordner %1 konnte nicht angelegt werden").arg(folder)};
    }
    const std::string text = day.toText();
    return ReplaceFile(path_, QByteArray(text.data(), static_cast<qsizetype>(text.size())),
                       AtALink::ReplaceLink);
}

} // namespace uhr
