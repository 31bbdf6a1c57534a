/*
 * Reads the language catalogue into a vector of entries whose position is the language index, and
 * answers lookups by index and by id. Load clears the vector and refills it, so At, Count and
 * IndexOfId report only what the latest load read. The free functions use these results: they pick
 * the starting index from stored settings and choose the interface font face for a language
 * switch. FormatWithNumber puts one number into a translated format text.
 */
#include "features/language_catalogue.h"

#include "profiles/json_access.h"
#include "profiles/json_file.h"

#include <QRegularExpression>

#include <array>
#include <limits>

static std::optional<uint32_t> IdOf(const Json::Value& value)
{
    // The sign is checked before the unsigned read, so a negative id is rejected outright. For
    // example, 510 gives 510, while -1, 5000000000 and 3.5 give no id, and IndexOfId can never
    // match such an entry.
    if (!value.isIntegral() || value.asLargestInt() < 0 ||
        value.asLargestUInt() > std::numeric_limits<uint32_t>::max())
        return std::nullopt;
    return static_cast<uint32_t>(value.asLargestUInt());
}

static QString TextMember(const Json::Value& element, const char* key)
{
    return QString::fromStdString(TextOf(MemberOf(element, key)));
}

bool CLanguageCatalogue::Load(const std::string& path)
{
    // Clearing first means a failed load leaves an empty catalogue rather than the one read
    // before.
    entries_.clear();
    const Json::Value document = ReadJsonFile(path);
    const Json::Value& languages = MemberOf(document, "Language");
    if (!languages.isArray())
        return false;
    // Every element is appended, even a malformed one, so element i of the file stays at index i.
    for (const Json::Value& element : languages) {
        entries_.push_back({IdOf(MemberOf(element, "Language_ID")), TextMember(element, "Language_name"),
                            TextMember(element, "Language_file"), TextMember(element, "Language_text")});
    }
    return true;
}

const LanguageEntry* CLanguageCatalogue::At(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return &entries_[static_cast<size_t>(index)];
}

int CLanguageCatalogue::IndexOfId(uint32_t id) const
{
    for (int i = 0; i < Count(); ++i) {
        if (entries_[static_cast<size_t>(i)].id == id)
            return i;
    }
    return -1;
}

int SavedLanguageIndex(const CLanguageCatalogue& catalogue, bool settingsExist,
                       std::optional<uint32_t> storedId)
{
    // Without settings the stored id is ignored and index 0 is used.
    if (!settingsExist)
        return 0;
    // With settings but no stored id, id 520 is searched; if the catalogue lacks it, the start
    // index is 0.
    const int index = catalogue.IndexOfId(storedId.value_or(kDefaultLanguageId));
    return index < 0 ? 0 : index;
}

namespace {

constexpr int kSimplifiedChinese = 0;
constexpr int kTraditionalChinese = 2;
constexpr int kThai = 15;

}  // namespace

bool HasChineseFace(int index)
{
    return index == kSimplifiedChinese || index == kTraditionalChinese;
}

std::optional<QString> InterfaceFaceFor(int index, int previous)
{
    if (index == kThai)
        return QStringLiteral("Noto Sans Thai");
    if (index == kSimplifiedChinese)
        return QStringLiteral("汉仪菱心体简");
    if (index == kTraditionalChinese)
        return QStringLiteral("Noto Sans CJK TC Regular");
    // Reached only for a language without its own face. Leaving Thai or either Chinese, or
    // starting from none (-1), resets to the common face. For example, 5 after 15 gives the common
    // face, and 5 after 4 gives nothing.
    static constexpr std::array<int, 4> kOwnFaceOrNone = {kThai, kSimplifiedChinese, kTraditionalChinese, -1};
    for (int before : kOwnFaceOrNone) {
        if (previous == before)
            return QStringLiteral("Verdana Unicode MS");
    }
    return std::nullopt;
}

QString FormatWithNumber(const QString& format, long long number)
{
    // Flags and a width of at most two digits: a text cannot ask for a
    // field of millions of characters.
    static const QRegularExpression kConversion(
        QStringLiteral("%%|%([-+ 0]*[0-9]{0,2})(?:ll|l)?[diu]"));
    QString result;
    bool numberUsed = false;
    qsizetype copied = 0;
    for (auto it = kConversion.globalMatch(format); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        result += format.mid(copied, match.capturedStart() - copied);
        // copied marks the end of the last match, so the text between matches is carried over
        // unchanged.
        copied = match.capturedEnd();
        if (match.captured() == QLatin1String("%%")) {
            result += QLatin1Char('%');
        } else if (!numberUsed) {
            // The length modifier is rebuilt as "ll" to match the long long argument. For example,
            // "%05ld" with 42 becomes "%05lld" and gives "00042".
            const std::string conversion = "%" + match.captured(1).toStdString() + "lld";
            result += QString::asprintf(conversion.c_str(), number);
            numberUsed = true;
        } else {
            // Later conversions stay as text, so "%d of %d" with 3 gives "3 of %d".
            result += match.captured();
        }
    }
    return result + format.mid(copied);
}
