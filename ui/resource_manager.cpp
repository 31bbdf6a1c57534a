/*
 * Resolves skin files through an optional index from names to paths and a folder, caches pixmaps
 * loaded from them, and holds the current language's table from ids to texts. LoadResource and the
 * language loaders read flat XML attribute pairs through ReadPairs. A language can be read ahead
 * into textsReadAhead_, keyed by resolved path, and LoadLanguage then swaps it in without reading
 * the file again. Each lookup prefixes relative paths with the folder set at that moment.
 */
#include "ui/resource_manager.h"

#include "platform/trace.h"
#include "ui/widget_text.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>
#include <QPixmapCache>
#include <QWidget>
#include <QXmlStreamReader>

namespace {

QString NormalisedRelative(const QString& nameOrPath)
{
    QString path = nameOrPath;
    // Only backslashes become slashes; nothing else about the path changes.
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path;
}

struct PairsRead {
    QHash<QString, QString> pairs;
    bool whole = false;  // false when the file is missing or not well-formed
};

// Reads <Root><Tag a="..." b="..."/>...</Root>: the pairs before its end or
// its damage.
PairsRead ReadPairs(const QString& file, const QString& tag, const QString& keyAttribute,
                    const QString& valueAttribute, bool lowerKeys)
{
    PairsRead read;
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly))
        return read;
    QXmlStreamReader xml(&input);
    while (!xml.atEnd()) {
        // A matching element counts at any depth, not only under the root; elements without the
        // key attribute are skipped, and a later duplicate key replaces the earlier value.
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != tag)
            continue;
        const QString key = xml.attributes().value(keyAttribute).toString();
        if (!key.isEmpty())
            read.pairs.insert(lowerKeys ? key.toLower() : key, xml.attributes().value(valueAttribute).toString());
    }
    if (xml.hasError())
        TraceF("%s: %s", qPrintable(file), qPrintable(xml.errorString()));
    // After a parse error the pairs read so far are still returned, but whole is false.
    read.whole = !xml.hasError();
    return read;
}

}  // namespace

CResourceManager& CResourceManager::GetInstance()
{
    static CResourceManager manager;
    return manager;
}

void CResourceManager::SetResourcePath(const QString& folder)
{
    folder_ = NormalisedRelative(folder);
    // An empty folder stays empty, so relative names then resolve against the working directory;
    // "skin\dark" becomes "skin/dark/".
    if (!folder_.isEmpty() && !folder_.endsWith(QLatin1Char('/')))
        folder_ += QLatin1Char('/');
}

QString CResourceManager::GetResourcePath() const
{
    return folder_;
}

bool CResourceManager::LoadResource(const QString& indexFile)
{
    PairsRead read = ReadPairs(folder_ + indexFile, QStringLiteral("Item"), QStringLiteral("name"),
                               QStringLiteral("path"), true);
    // A damaged or missing index empties the table rather than keeping the old one. Its keys are
    // lower-cased, so the lookup in FindFile ignores case.
    index_ = read.whole ? std::move(read.pairs) : QHash<QString, QString>();
    return read.whole;
}

QString CResourceManager::FindFile(const QString& nameOrPath) const
{
    if (nameOrPath.isEmpty())
        return {};
    // A name absent from the index is taken as a path itself; the result must be an existing
    // regular file, or an empty string comes back.
    const QString relative = NormalisedRelative(index_.value(nameOrPath.toLower(), nameOrPath));
    const QString path = QFileInfo(relative).isAbsolute() ? relative : folder_ + relative;
    return QFileInfo(path).isFile() ? path : QString();
}

QPixmap CResourceManager::GetPixmap(const QString& nameOrPath) const
{
    // The folder is part of the key, so switching skins never returns another folder's image;
    // failed loads are not cached and are tried again on each call.
    const QString key = QStringLiteral("kestrova-skin|%1|%2").arg(folder_, nameOrPath);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    const QString file = FindFile(nameOrPath);
    if (file.isEmpty() || !pixmap.load(file))
        return {};
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

static PairsRead ReadTextPairs(const QString& file)
{
    return ReadPairs(file, QStringLiteral("Text"), QStringLiteral("id"), QStringLiteral("value"), false);
}

static bool ReadTexts(const QString& file, QHash<QString, QString>& out)
{
    PairsRead read = ReadTextPairs(file);
    if (read.whole)
        out = std::move(read.pairs);
    return read.whole;
}

bool CResourceManager::LoadLanguage(const QString& nameOrPath)
{
    const QString file = FindFile(nameOrPath);
    if (file.isEmpty())
        return false;
    // A read-ahead table is used once and then dropped. Otherwise the file is read now, and a read
    // that is not whole leaves the current texts in place.
    if (const auto readAhead = textsReadAhead_.constFind(file); readAhead != textsReadAhead_.cend()) {
        texts_ = *readAhead;
        textsReadAhead_.erase(readAhead);
        return true;
    }
    return ReadTexts(file, texts_);
}

bool CResourceManager::LoadReadableTexts(const QString& nameOrPath)
{
    const QString file = FindFile(nameOrPath);
    PairsRead read = file.isEmpty() ? PairsRead{} : ReadTextPairs(file);
    // Unlike LoadLanguage, whatever was read replaces the texts, even a partial or empty set; the
    // return value tells whether the read was whole.
    texts_ = std::move(read.pairs);
    return read.whole;
}

bool CResourceManager::ReadLanguageAhead(const QString& nameOrPath)
{
    const QString file = FindFile(nameOrPath);
    QHash<QString, QString> texts;
    if (file.isEmpty() || !ReadTexts(file, texts))
        return false;
    textsReadAhead_.insert(file, std::move(texts));
    return true;
}

void CResourceManager::SetLanguage(const QString& languageName)
{
    language_ = languageName;
}

QString CResourceManager::GetLanguage() const
{
    return language_;
}

QString CResourceManager::GetText(const QString& identifier) const
{
    // An unknown identifier comes back as itself.
    return texts_.value(identifier, identifier);
}

bool CResourceManager::HasText(const QString& identifier) const
{
    return texts_.contains(identifier);
}

void CResourceManager::ReloadText(QWidget* root)
{
    if (root) {
        ResolveTextIds(root);
        return;
    }
    for (QWidget* window : QApplication::topLevelWidgets())
        ResolveTextIds(window);
}

void CResourceManager::Release()
{
    index_.clear();
    texts_.clear();
    textsReadAhead_.clear();
    // The resource folder and the pixmap cache are left as they are.
    language_.clear();
}
