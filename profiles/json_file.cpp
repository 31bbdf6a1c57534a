/*
 * Reads files through POSIX calls with a size limit and turns their bytes into JSON documents that
 * come back null instead of throwing. Documents are written as styled CR LF text through
 * WriteFileAtomically. ReadJsonFile chains ReadWholeFile into ParseJsonText. WriteJsonFile checks
 * the styled text against kMaxJsonFileSize, the limit ReadWholeFile applies by default, so nothing
 * is written that the readers would refuse. The UTF-8 helpers go through QString, and the name
 * helpers build names from the clock and from paths.
 */
#include "profiles/json_file.h"

#include "platform/trace.h"
#include "profiles/atomic_file.h"

#include <QString>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Opens only regular files, so a folder or a device reads as missing. Not
// blocking: opening a named pipe would otherwise wait for a writer.
int OpenRegularFile(const std::string& path, long long* size)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return -1;
    struct stat info {};
    // fstat works on the opened descriptor, so the type and size checked belong to the file that
    // is actually read, even if the path is replaced in between.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        // Set after close, which may change errno, so the caller's trace still gives a reason for
        // a folder or a device.
        errno = EISDIR;
        return -1;
    }
    *size = info.st_size;
    return fd;
}

// read may return fewer bytes than asked, so the loop carries on from where it stopped. An
// interrupted call is retried, while an error or an early end of file (the file shrank after
// fstat) fails the whole read.
bool ReadExactly(int fd, char* buffer, size_t length)
{
    while (length > 0) {
        const ssize_t got = ::read(fd, buffer, length);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        buffer += got;
        length -= static_cast<size_t>(got);
    }
    return true;
}

}  // namespace

std::string ReadWholeFile(const std::string& path, long long maxSize)
{
    long long size = 0;
    const int fd = OpenRegularFile(path, &size);
    if (fd < 0) {
        TraceF("ReadJsonFile %s: error %d", path.c_str(), errno);
        return {};
    }
    std::string bytes;
    if (size > maxSize) {
        TraceF("ReadJsonFile %s: %lld bytes, too large", path.c_str(), size);
    } else {
        // Exactly the size fstat reported is read, so bytes appended after that are left out.
        bytes.resize(static_cast<size_t>(size));
        if (!ReadExactly(fd, bytes.data(), bytes.size())) {
            TraceF("ReadJsonFile %s: short read", path.c_str());
            bytes.clear();
        }
    }
    ::close(fd);
    return bytes;
}

bool IsFileLargerThan(const std::string& path, long long maxSize)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && info.st_size > maxSize;
}

static constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

Json::Value ParseJsonText(const std::string& text)
{
    const char* begin = text.data();
    const char* end = begin + std::strlen(begin);  // the text ends at its first zero byte
    // Windows editors start UTF-8 files with a byte-order mark, which the
    // reader would take for garbage.
    if (std::string_view(begin, end).starts_with(kUtf8ByteOrderMark))
        begin += kUtf8ByteOrderMark.size();
    if (begin == end)
        return Json::Value();
    Json::Value root;
    try {
        Json::Reader reader;
        if (reader.parse(begin, end, root, true))
            return root;
        Trace("JSON text not parsed: " + reader.getFormattedErrorMessages());
    } catch (const std::exception& error) {
        // The reader throws on nesting deeper than its stack limit.
        TraceF("JSON text refused: %s", error.what());
    }
    return Json::Value();
}

Json::Value ReadJsonFile(const std::string& path)
{
    return ParseJsonText(ReadWholeFile(path));
}

std::string StyledJsonText(const Json::Value& value)
{
    // StyledWriter ends its text with a newline, so the piece left after the loop is empty and the
    // result ends in one more CR LF: "{}" plus LF becomes "{}" CR LF CR LF.
    const std::string styled = Json::StyledWriter().write(value);
    std::string text;
    text.reserve(styled.size() + styled.size() / 4);
    size_t lineStart = 0;
    // Each LF-ended line is copied without its LF and closed with CR LF, and lineStart moves past
    // the LF for the next search.
    for (size_t end = styled.find('\n'); end != std::string::npos; end = styled.find('\n', lineStart)) {
        text.append(styled, lineStart, end - lineStart).append("\r\n");
        lineStart = end + 1;
    }
    text.append(styled, lineStart).append("\r\n");
    return text;
}

int WriteJsonFile(const std::string& path, const Json::Value& value)
{
    const std::string text = StyledJsonText(value);
    // Measured on the final text, CR bytes included, because that is the size ReadWholeFile will
    // compare.
    if (static_cast<long long>(text.size()) > kMaxJsonFileSize) {
        TraceF("WriteJsonFile %s: %zu bytes, more than the readers take; not written", path.c_str(), text.size());
        return -1;
    }
    return WriteFileAtomically(path, text) ? 0 : -1;
}

std::wstring Utf8ToWide(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toStdWString();
}

std::string WideToUtf8(std::wstring_view text)
{
    return QString::fromWCharArray(text.data(), static_cast<qsizetype>(text.size())).toUtf8().toStdString();
}

std::string ValidUtf8(std::string_view text)
{
    return WideToUtf8(Utf8ToWide(text));
}

std::string FormatTimeStampName(const std::tm& local, int milliseconds)
{
    char name[64];
    // tm_year counts from 1900 and tm_mon from 0, hence the additions. Every field after the year
    // is zero-padded to a fixed width.
    std::snprintf(name, sizeof name, "%d_%02d_%02d_%02d_%02d_%02d_%03d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  milliseconds);
    return name;
}

std::string MakeTimeStampName()
{
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    std::tm local {};
    localtime_r(&now.tv_sec, &local);
    // Nanoseconds divided by one million give milliseconds 0..999: 12,345,678 ns becomes 12,
    // printed as 012.
    return FormatTimeStampName(local, static_cast<int>(now.tv_nsec / 1000000));
}

std::string FileTitleOf(std::string_view path)
{
    // Only '/' separates folders. For "a/b.c/name.tar.json" the name is "name.tar.json", and
    // cutting at the last dot leaves "name.tar". ".json" gives an empty title.
    const size_t slash = path.rfind('/');
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string_view::npos)
        name = name.substr(0, dot);
    return std::string(name);
}
