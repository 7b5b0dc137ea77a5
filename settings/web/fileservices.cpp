// The file calls on the web page: the File System Access API over the card's
// folder the user gave the page (Module.vantrelCard, a directory handle), or,
// in a browser without that API, the files of the folder the user gave it to
// read (a read-only folder of the same calls) and downloads the user copies
// onto the card.
// The browser's calls are asynchronous; Asyncify suspends the program at each
// of them, so that the settings core waits behind the same calls as on the
// desktop.

#include "fileservices.h"

#include <emscripten/emscripten.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

namespace {

// A buffer the page's glue made with malloc, freed when it goes.
class Malloced
{
public:
    explicit Malloced(char *bytes) : bytes_(bytes) {}
    ~Malloced() { std::free(bytes_); }
    Malloced(const Malloced &) = delete;
    Malloced &operator=(const Malloced &) = delete;

    [[nodiscard]] const char *Get() const { return bytes_; }

private:
    char *bytes_;
};

// The desktop's words (Linux's strerror) for the browser's errors, by the
// DOMException's name; another error is named by the browser's own message.
// The folder handle's errors come from Chromium's file system backend: a
// full card is a quota error, a file it may not replace a modification
// error, a permission refused or withdrawn NotAllowedError, a folder gone
// (the card pulled) NotFoundError.
std::string ReasonFor(std::string_view name, std::string_view message)
{
    // Chromium tells a read-only file from a read-only card only in its
    // message; the desktop names the first by its refusal to replace it.
    if (name == "NoModificationAllowedError" && message.find("read-only file") != std::string_view::npos)
        return "Permission denied";
    struct Mapping
    {
        std::string_view name;
        const char *reason;
    };
    static constexpr Mapping Mappings[] = {
        {"QuotaExceededError", "No space left on device"},
        {"NoModificationAllowedError", "Read-only file system"},
        {"InvalidModificationError", "Read-only file system"},
        {"NotAllowedError", "Permission denied"},
        {"SecurityError", "Permission denied"},
        {"NotFoundError", "No such file or directory"},
        {"TypeMismatchError", "Is a directory"},
        {"NotReadableError", "Input/output error"},
        {"InvalidStateError", "Stale file handle"},
    };
    for (const Mapping &mapping : Mappings)
        if (mapping.name == name)
            return mapping.reason;
    return message.empty() ? std::string(name) : std::string(message);
}

} // namespace

// 1 when the card's folder holds a file of that name; a folder of that name
// is no file (TypeMismatchError).
// clang-format off
EM_ASYNC_JS(int, WebFileExists, (const char *name), {
    if (!Module.vantrelCard) {
        return 0;
    }
    try {
        await Module.vantrelCard.getFileHandle(UTF8ToString(name));
        return 1;
    } catch (e) {
        return 0;
    }
});
// clang-format on

// Up to ReadChunkBytes of the file's bytes from offset (none at its end) in
// a malloc'd buffer, their count in *size; or, with *size -1, the error's
// "name\nmessage". The file is opened afresh at offset 0 and kept for the
// chunks after it, so a large file is never held whole.
// clang-format off
EM_ASYNC_JS(char *, WebReadChunk, (const char *name, double offset, int chunk, int *size), {
    try {
        if (offset === 0) {
            if (!Module.vantrelCard) {
                throw new DOMException("no card folder", "NotFoundError");
            }
            const handle = await Module.vantrelCard.getFileHandle(UTF8ToString(name));
            Module.vantrelReading = await handle.getFile();
        }
        const bytes = new Uint8Array(await Module.vantrelReading.slice(offset, offset + chunk).arrayBuffer());
        return Module.vantrelGive(size, bytes);
    } catch (e) {
        return Module.vantrelGiveError(size, e);
    }
});
// clang-format on

// Writes the file through the browser: on the card with a writable stream
// (Chromium writes NAME.crswap and renames it over NAME on close), read back
// through a new File of the handle; without a folder it may write, as the download
// of that name, read back from its Blob. Answers as WebReadChunk does.
// clang-format off
EM_ASYNC_JS(char *, WebWriteFile, (const char *namePointer, const char *content, int length, int *size), {
    const name = UTF8ToString(namePointer);
    const bytes = HEAPU8.slice(content, content + length);
    try {
        let file;
        const folder = Module.vantrelWritableCard();
        if (folder) {
            if ((await folder.queryPermission({mode : "readwrite"})) !== "granted") {
                await folder.requestPermission({mode : "readwrite"});
            }
            /* A new file the write fails on is removed again: the browser
               makes it, empty, before anything is written. */
            const existed = await folder.getFileHandle(name).then(function() { return true; },
                                                                 function() { return false; });
            const handle = await folder.getFileHandle(name, {create : true});
            try {
                const stream = await handle.createWritable({keepExistingData : false});
                try {
                    await stream.write(bytes);
                } catch (e) {
                    await stream.abort().catch(function() {});
                    throw e;
                }
                await stream.close();
            } catch (e) {
                if (!existed) {
                    await folder.removeEntry(name).catch(function() {});
                }
                throw e;
            }
            file = await handle.getFile();
        } else {
            file = new Blob([bytes], {type : "text/plain"});
            Module.vantrelOfferDownload(name, file);
        }
        const back = new Uint8Array(await file.arrayBuffer());
        return Module.vantrelGive(size, back);
    } catch (e) {
        return Module.vantrelGiveError(size, e);
    }
});
// clang-format on

// Records whether the last write of the file succeeded, for the page's
// closing message (which files are on the card).
// clang-format off
EM_JS(void, WebNoteWritten, (const char *name, int written), {
    Module.vantrelWritten = Module.vantrelWritten || {};
    Module.vantrelWritten[UTF8ToString(name)] = written !== 0;
});
// clang-format on

namespace {

// Runs one of the calls above; the bytes on success, else the reason.
template <typename Call> std::pair<std::string, std::string> Answer(Call &&call)
{
    int size = 0;
    const Malloced answer(call(&size));
    if (size >= 0)
        return {std::string(answer.Get(), static_cast<std::size_t>(size)), {}};
    const std::string_view error(answer.Get());
    const std::size_t cut = error.find('\n');
    return {{}, ReasonFor(error.substr(0, cut), cut == std::string_view::npos ? "" : error.substr(cut + 1))};
}

} // namespace

bool FileExists(const std::string &name)
{
    return WebFileExists(name.c_str()) != 0;
}

bool ReadFileBytes(const std::string &name, const TakeBytes &take)
{
    for (double offset = 0;;) {
        const auto [bytes, reason] = Answer(
            [&](int *size) { return WebReadChunk(name.c_str(), offset, static_cast<int>(ReadChunkBytes), size); });
        if (!reason.empty())
            return false;
        if (bytes.empty() || !take(bytes))
            return true;
        offset += static_cast<double>(bytes.size());
    }
}

std::optional<std::string> ReplaceFile(const std::string &name, std::string_view content)
{
    auto [bytes, reason] = Answer(
        [&](int *size) { return WebWriteFile(name.c_str(), content.data(), static_cast<int>(content.size()), size); });
    if (reason.empty() && !ReadBack::Matches(std::move(bytes), content))
        reason = NotKeptReason;
    WebNoteWritten(name.c_str(), reason.empty() ? 1 : 0);
    if (!reason.empty())
        return reason;
    return std::nullopt;
}

// The browser writes through its own temporary file (NAME.crswap), renamed
// over the file on close and removed by the browser itself if the write
// fails; the page never makes one of ours, so none is ever left.
std::vector<std::string> LeftTemporariesOf(const std::string & /*name*/)
{
    return {};
}
