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

// Why a browser's file call failed, by the DOMException's name, in the
// words of writefailures.h; another error is named by the browser's own
// message. Chromium tells a read-only file from a card it may not write
// only in its message.
ReplaceFailure FailureFor(std::string_view name, std::string_view message)
{
    if (name == "NoModificationAllowedError" && message.find("read-only file") != std::string_view::npos)
        // TRANSLATORS: after "Cannot write usercfg.txt: ".
        return {std::string(Tr("the file is read-only")), FailureKind::ReadOnlyFile};
    if (const std::string_view words = BrowserWordsFor(name); !words.empty())
        return {std::string(words), KindOfBrowserError(name)};
    return {std::string(message.empty() ? name : message), KindOfBrowserError(name)};
}

} // namespace

// 1 when the card's folder holds a folder of that name.
// clang-format off
EM_ASYNC_JS(int, WebFolderExists, (const char *name), {
    if (!Module.vantrelCard) {
        return 0;
    }
    try {
        await Module.vantrelCard.getDirectoryHandle(UTF8ToString(name));
        return 1;
    } catch (e) {
        return 0;
    }
});
// clang-format on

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

// Runs one of the calls above; the bytes on success, else why it failed.
template <typename Call> std::pair<std::string, std::optional<ReplaceFailure>> Answer(Call &&call)
{
    int size = 0;
    const Malloced answer(call(&size));
    if (size >= 0)
        return {std::string(answer.Get(), static_cast<std::size_t>(size)), std::nullopt};
    const std::string_view error(answer.Get());
    const std::size_t cut = error.find('\n');
    return {{}, FailureFor(error.substr(0, cut), cut == std::string_view::npos ? "" : error.substr(cut + 1))};
}

} // namespace

// The page has one folder, the card's the user gave it: a Folder only
// stands for it. The constructor is declared once for every platform; the
// others make a path of their own from the one given.
// NOLINTNEXTLINE(modernize-pass-by-value)
Folder::Folder(const std::string &path) : path_(path) {}

Folder::~Folder() = default;

std::string Folder::Reason() const
{
    return {};
}

bool FileExists(const Folder & /*folder*/, const std::string &name)
{
    return WebFileExists(name.c_str()) != 0;
}

bool SubfolderExists(const Folder & /*folder*/, const std::string &name)
{
    return WebFolderExists(name.c_str()) != 0;
}

// A browser does not tell where the folder it was given lies.
bool IsRemovableDriveRoot(const Folder & /*folder*/)
{
    return false;
}

bool ReadFileBytes(const Folder & /*folder*/, const std::string &name, const TakeBytes &take)
{
    for (double offset = 0;;) {
        const auto [bytes, failure] = Answer(
            [&](int *size) { return WebReadChunk(name.c_str(), offset, static_cast<int>(ReadChunkBytes), size); });
        if (failure)
            return false;
        if (bytes.empty() || !take(bytes))
            return true;
        offset += static_cast<double>(bytes.size());
    }
}

std::optional<ReplaceFailure> ReplaceFile(const Folder & /*folder*/, const std::string &name, std::string_view content)
{
    auto [bytes, failure] = Answer(
        [&](int *size) { return WebWriteFile(name.c_str(), content.data(), static_cast<int>(content.size()), size); });
    // What read back other than written is in place already: the browser
    // renamed it over the file when the stream closed.
    if (!failure && !ReadBack::Matches(std::move(bytes), content))
        failure = ReplaceFailure{std::string(Tr(NotKeptReason)), FailureKind::NotKept, FileLeft::Damaged};
    WebNoteWritten(name.c_str(), failure ? 0 : 1);
    return failure;
}

// The browser writes through its own temporary file (NAME.crswap), renamed
// over the file on close and removed by the browser itself if the write
// fails; the page never makes one of ours, so none is ever left.
std::vector<std::string> LeftTemporariesOf(const Folder & /*folder*/, const std::string & /*name*/)
{
    return {};
}
