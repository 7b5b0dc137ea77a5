// vantrel-setup-launcher: the menu entry's way in. vantrel-setup writes its
// files into the folder it is started in, so the user first chooses the
// camera card's folder, and the program beside this one is started there.
#include "folder.h"
#include "translation.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QString>
#include <QStringList>

#include "commandline.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <pwd.h>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

// Where desktops mount removable media for the user: udisks2 uses
// /run/media/$USER on some systems and /media/$USER on Debian.
// VANTREL_MEDIA_DIR replaces it, for the tests.
QString mediaFolder()
{
    QString over = qEnvironmentVariable("VANTREL_MEDIA_DIR");
    if (!over.isEmpty())
        return over;
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty()) {
        passwd entry{};
        passwd *found = nullptr;
        std::array<char, 4096> buffer{};
        if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found)
            user = QString::fromLocal8Bit(found->pw_name);
    }
    for (const QString &base : {QStringLiteral("/run/media/"), QStringLiteral("/media/")}) {
        if (!user.isEmpty() && QFileInfo(base + user).isDir())
            return base + user;
    }
    return QDir::homePath();
}

QString FromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

bool looksLikeCard(const QString &folder)
{
    return LooksLikeCard(Folder(QFile::encodeName(folder).toStdString()));
}

// Whether the user takes folder, which does not look like a card, all the
// same: the page's question, its safe answer the default.
bool useAnyway(const QString &folder)
{
    QMessageBox box(QMessageBox::Question, FromUtf8(Tr(NotACardTitle)),
                    QDir::toNativeSeparators(folder) + QStringLiteral("\n\n") + FromUtf8(Tr(NotACardText)));
    const QPushButton *use =
        box.addButton(QStringLiteral("&") + FromUtf8(Tr(UseAnywayAnswer)), QMessageBox::AcceptRole);
    QPushButton *another =
        box.addButton(QStringLiteral("&") + FromUtf8(Tr(ChooseAnotherAnswer)), QMessageBox::RejectRole);
    box.setDefaultButton(another);
    box.setEscapeButton(another);
    box.exec();
    return box.clickedButton() == use;
}

// The one card-like volume in the media folder; with none or several the
// user picks from the media folder itself.
QString startFolder()
{
    QString media = mediaFolder();
    QString card;
    const QDir dir(media);
    for (const QString &name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (!looksLikeCard(dir.filePath(name)))
            continue;
        if (!card.isEmpty())
            return media;
        card = dir.filePath(name);
    }
    return card.isEmpty() ? media : card;
}

// TRANSLATORS: the launcher's help; keep the option names, the commands and "Vantrel Setup", the menu entry's name (as
// your desktop shows it), as they are.
constexpr std::string_view HelpText = N_(R"(Usage: vantrel-setup-launcher
Asks for the camera card's folder in a folder dialog, then starts
vantrel-setup in the folder chosen, whose window writes the camera's settings
there. The menu entry Vantrel Setup runs it.

  --help     display this help and exit
  --version  output version information and exit

Without a display, vantrel-setup --write writes a card (see vantrel-setup --help).
)");

// --help and --version (whatever else is given, as the program answers
// them), anything else refused, and no display: the exit status. Nothing
// when the dialog is to open.
std::optional<int> AnswerArguments(const std::vector<std::string_view> &args)
{
    for (const std::string_view option : {std::string_view("--help"), std::string_view("--version")}) {
        for (const std::string_view arg : args) {
            if (arg == "--")
                break;
            if (arg == option) {
                const std::string text(option == "--help" ? Tr(HelpText) : VersionText("vantrel-setup-launcher"));
                std::fwrite(text.data(), 1, text.size(), stdout);
                return 0;
            }
        }
    }
    if (!args.empty()) {
        // TRANSLATORS: after "vantrel-setup-launcher: "; {argument} is what was given, {options} the options: keep them
        // as they are.
        const std::string error = Format(Tr("unknown argument '{argument}'; the options are {options}"),
                                         {{"argument", args.front()}, {"options", "--help, --version"}});
        std::fprintf(stderr, "vantrel-setup-launcher: %s\n%s\n", error.c_str(),
                     TryHelp("vantrel-setup-launcher --help").c_str());
        return 2;
    }
    if (const DisplayState display = FindDisplay(); display != DisplayState::Usable) {
        std::fprintf(stderr, "vantrel-setup-launcher: %s\n",
                     NoDisplayMessage(display, NoDisplayFor::FolderDialog).c_str());
        return 1;
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char *argv[])
{
    UseUserLanguage();
    // Before Qt is started: these need no display, and without one, or with
    // one that does not answer, Qt would abort.
    if (const std::optional<int> status = AnswerArguments(std::vector<std::string_view>(argv + 1, argv + argc)))
        return *status;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vantrel-setup"));
    QApplication::setApplicationDisplayName(QStringLiteral("Vantrel Setup"));

    const QString program = QApplication::applicationDirPath() + QStringLiteral("/vantrel-setup");
    QString start = startFolder();
    for (;;) {
        const QString folder =
            // TRANSLATORS: the folder dialog's title.
            QFileDialog::getExistingDirectory(nullptr, FromUtf8(Tr("Choose the camera card's folder")), start);
        if (folder.isEmpty())
            return 0;
        if (chdir(QFile::encodeName(folder).constData()) != 0) {
            const int error = errno;
            const std::string reason = QString::fromLocal8Bit(std::strerror(error)).toStdString();
            // TRANSLATORS: {folder} the folder chosen, {reason} the system's words for why it cannot be entered.
            const std::string_view text = Tr("Cannot open the folder {folder}: {reason}.\nChoose another folder.");
            QMessageBox::critical(nullptr, QStringLiteral("vantrel-setup"),
                                  FromUtf8(Format(text, {{"folder", QDir::toNativeSeparators(folder).toStdString()},
                                                         {"reason", reason}})));
            start = QFileInfo(folder).absolutePath(); // its parent, which opens
            continue;
        }
        if (!looksLikeCard(folder) && !useAnyway(folder))
            continue;
        // The program replaces this process: same environment, and its exit
        // status is the one the caller sees.
        const QByteArray path = QFile::encodeName(program);
        char *const args[] = {const_cast<char *>(path.constData()), nullptr};
        execv(path.constData(), args);
        const int error = errno;
        const std::string reason = QString::fromLocal8Bit(std::strerror(error)).toStdString();
        // TRANSLATORS: {program} is the program's file, {reason} the system's words.
        const std::string_view text = Tr("Cannot start {program}: {reason}.");
        QMessageBox::critical(nullptr, QStringLiteral("vantrel-setup"),
                              FromUtf8(Format(text, {{"program", program.toStdString()}, {"reason", reason}})));
        return 1;
    }
}
