// Renders the add-in's dialogs, message boxes and bitmaps offscreen to PNG files, to look
// at them as a user would.
//
//   orvix-screenshot --list            what can be rendered
//   orvix-screenshot ID FILE.png       one of them (a dialog's resource id, an option page's
//                                      id for the Options sheet on that page, a bitmap id,
//                                      "commands", "messagebox-NAME", or "175-ssh" and
//                                      "175-pserver-refused" for the password prompt)
//   orvix-screenshot --all FOLDER      all of them, as FOLDER/ID.png
//
// A picture of one colour only counts as broken, and so does a window with a text cut off or
// controls drawn over each other: the tool then fails and says what it saw.
#include "dialogs/dialog_catalog.h"
#include "platform/ui/application.h"
#include "platform/ui/image_strip.h"
#include "platform/ui/layout_check.h"
#include "platform/ui/message_box.h"
#include "resources/images/bitmaps.h"
#include "settings/ui/options/options_catalog.h"
#include "wizard_previews.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPainter>
#include <QSet>

#include <cstdio>
#include <functional>
#include <map>
#include <string>

namespace {

using orvix::platform::MessageBoxRequest;
using orvix::platform::MessageButtons;
using orvix::platform::MessageIcon;

// A widget as it looks on screen, under a plain title bar with its caption; faults gets
// what looks wrong in it.
QImage WithTitleBar(QWidget& widget, std::vector<std::string>& faults) {
    // The widget has to be shown and its events run first, so that its layouts have settled before
    // the fault check and the grab look at it.
    widget.show();
    QApplication::processEvents();
    faults = orvix::platform::ui::FindLayoutFaults(widget);
    const QPixmap body = widget.grab();
    // bar counts the top border row too: with a font 15 pixels high it is 25, the blue fill covers
    // rows 1 to 24 and the body starts at row 25. The image adds a pixel left, right and below,
    // where the grey fill stays visible as a frame.
    const int bar = widget.fontMetrics().height() + 10;
    QImage image(body.width() + 2, body.height() + bar + 1, QImage::Format_ARGB32);
    image.fill(QColor(0x5a, 0x5a, 0x5a));
    QPainter painter(&image);
    painter.fillRect(1, 1, body.width(), bar - 1, QColor(0x2f, 0x4f, 0x7f));
    painter.setPen(Qt::white);
    QFont font = widget.font();
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(8, 1, body.width() - 8, bar - 1), Qt::AlignVCenter | Qt::AlignLeft,
                     widget.windowTitle());
    painter.drawPixmap(1, bar, body);
    widget.hide();
    return image;
}

// Copies the bitmap's bytes into the array. An unknown id gives an empty array and no error, so
// callers have to pass ids that exist.
QByteArray BitmapData(int id) {
    const auto* bitmap = orvix::resources::FindBitmap(id);
    return bitmap ? QByteArray(reinterpret_cast<const char*>(bitmap->data),
                               static_cast<qsizetype>(bitmap->size))
                  : QByteArray();
}

// Cells of images at their own size and enlarged, with their index underneath.
QImage Sheet(const std::vector<QImage>& images, const std::vector<QString>& labels, int columns) {
    // A cell is 88 by 108 pixels: the small image and the 64-pixel enlargement side by side, the
    // label below.
    constexpr int scale = 4;
    const int cellW = 16 * scale + 24;
    const int cellH = 16 * scale + 16 + 28;
    // Rounds up, so a part-filled last row still gets its space: 18 images in 6 columns give 23 /
    // 6 = 3 rows. columns must not be 0.
    const int rows = (static_cast<int>(images.size()) + columns - 1) / columns;
    QImage sheet(columns * cellW + 8, rows * cellH + 8, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    QFont font = QApplication::font();
    font.setPointSize(7);
    painter.setFont(font);
    for (std::size_t i = 0; i < images.size(); ++i) {
        // Cells fill row by row. With 6 columns, image 7 lands in column 1 of row 1, at x = 4 + 88
        // = 92 and y = 4 + 108 = 112.
        const int x = 4 + static_cast<int>(i) % columns * cellW;
        const int y = 4 + static_cast<int>(i) / columns * cellH;
        painter.drawImage(x + 4, y + 4, images[i]);
        painter.drawImage(QRect(x + 24, y + 4, 16 * scale, 16 * scale), images[i]);
        painter.setPen(QColor(0xdd, 0xdd, 0xdd));
        // A one-pixel pen draws a rectangle one pixel wider and higher than its size, so 65 here
        // puts the frame just outside the 64-pixel enlargement and covers none of it.
        painter.drawRect(x + 23, y + 3, 16 * scale + 1, 16 * scale + 1);
        painter.setPen(Qt::black);
        // labels needs at least as many entries as images, since both are read with the same
        // index.
        painter.drawText(QRect(x, y + 16 * scale + 8, cellW, 24),
                         Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, labels[i]);
    }
    return sheet;
}

// Cuts the strip into count cells of 16 by 16 and labels them from 0. The colour passed on is
// magenta for the status strip and red for any other id, so a new strip gets red unless a case is
// added.
QImage StripSheet(int id, int count) {
    const auto images = orvix::platform::ui::LoadImageStrip(
        BitmapData(id), count, 16, 16,
        id == orvix::resources::kStatusBitmap ? QColor(255, 0, 255) : QColor(255, 0, 0));
    std::vector<QString> labels;
    for (int i = 0; i < count; ++i)
        labels.push_back(QString::number(i));
    // At most 6 columns; a shorter strip gets one row of just its own width, as the 2 attribute
    // cells do.
    return Sheet(images, labels, count > 6 ? 6 : count);
}

QImage CommandSheet() {
    std::vector<QImage> images;
    std::vector<QString> labels;
    for (int id = orvix::resources::kFirstCommandBitmap;
         id <= orvix::resources::kLastNewCommandBitmap; ++id) {
        // Ids between the first and the last need not all be command bitmaps; the others leave no
        // gap in the sheet.
        if (!orvix::resources::IsCommandBitmap(id))
            continue;
        images.push_back(orvix::platform::ui::RenderImage(BitmapData(id), QSize(16, 16)));
        QString name = QString::fromLatin1(orvix::resources::FindBitmap(id)->name);
        // Keeps what follows the first underscore at position 8 or later, less the last four
        // characters: abcdefg_12_commit.bmp would become commit, as the underscore at position 7
        // is passed over. Without such an underscore indexOf gives -1 and the name is kept from
        // its start. At least four characters must remain.
        name = name.mid(name.indexOf(QLatin1Char('_'), 8) + 1).chopped(4);
        labels.push_back(QStringLiteral("%1 %2").arg(id).arg(name));
    }
    return Sheet(images, labels, 6);
}

// The keys are the names used on the command line. Names and Render both read this map, so an
// entry added here is listed and can be rendered without further changes.
std::map<std::string, MessageBoxRequest> MessageBoxes() {
    auto box = [](std::string text, MessageButtons buttons, MessageIcon icon) {
        MessageBoxRequest r;
        r.text = std::move(text);
        r.buttons = buttons;
        r.icon = icon;
        return r;
    };
    return {
        {"messagebox-question",
         box("CVS is asking a question\nSee the console or output window to find out what it is.",
             MessageButtons::YesNoCancel, MessageIcon::Question)},
        {"messagebox-toolbar", box("The contents of the Orvix toolbar are missing.  Most likely, "
                                   "this is because Visual Studio .NET "
                                   "crashed and did not properly save the contents of the "
                                   "toolbar.\n\nPress Yes to recreate the "
                                   "toolbar.  Press No to leave it as is.",
                                   MessageButtons::YesNo, MessageIcon::Question)},
        {"messagebox-base-warning", box("This file is in the '../Cvs/Base/'' directory!\nIt is a "
                                        "copy made by 'cvs edit'.\nIt should NOT be "
                                        "modified!\n\nFile: /home/user/work/app/CVS/Base/main.cpp",
                                        MessageButtons::Ok, MessageIcon::Error)},
        {"messagebox-remove",
         box("Do you want to remove that item from the list?\nItem to be removed:\ncvs update -dP",
             MessageButtons::YesNo, MessageIcon::Question)},
    };
}

// The password prompt as ssh's passphrase question and as a pserver login asked again.
const std::map<std::string, orvix::platform::PasswordRequest>& PasswordRequests() {
    // Built on the first call and kept, so every call returns the same map. Render relies on that
    // when it compares an iterator from one call with end() from another.
    static const auto requests = [] {
        std::map<std::string, orvix::platform::PasswordRequest> all;
        orvix::platform::PasswordRequest ssh;
        ssh.name = ssh.clientPrompt = "Enter passphrase for key '/home/user/.ssh/id_ed25519':";
        ssh.cvsroot = ":ext:user@cvs.example.org:/cvsroot";
        all["175-ssh"] = ssh;
        orvix::platform::PasswordRequest pserver;
        pserver.name = pserver.clientPrompt = "CVS password:";
        pserver.cvsroot = ":pserver:user@cvs.example.org:2401/cvsroot";
        pserver.refused = true;
        all["175-pserver-refused"] = pserver;
        return all;
    }();
    return requests;
}

// Renders one item; an empty image for an unknown name.
QImage Render(const std::string& name, std::vector<std::string>& faults) {
    // These two are numbers as well, so they must be caught before the name is parsed as a dialog
    // id. The sheets leave faults untouched, as there is no widget to check.
    if (name == "134")
        return StripSheet(orvix::resources::kStatusBitmap, 18);
    if (name == "135")
        return StripSheet(orvix::resources::kAttributeBitmap, 2);
    if (name == "commands")
        return CommandSheet();
    // Held in a local because MessageBoxes returns a new map each time, and the iterator below
    // points into it.
    const auto boxes = MessageBoxes();
    if (auto it = boxes.find(name); it != boxes.end()) {
        auto box = orvix::platform::ui::CreateMessageBox(it->second);
        return WithTitleBar(*box, faults);
    }
    if (const auto request = PasswordRequests().find(name); request != PasswordRequests().end()) {
        auto dialog = orvix::dialogs::CreatePasswordPreview(request->second);
        return WithTitleBar(*dialog, faults);
    }
    bool ok = false;
    // Only a name that is a number as a whole gets past this, so names with letters, such as
    // 175-ssh, have to be looked up above.
    const int id = QString::fromStdString(name).toInt(&ok);
    if (!ok)
        return {};
    // preview owns what the dialog needs and lives until the picture is taken; Widget() only gives
    // a reference.
    if (auto preview = orvix::screenshot::CreateWizardPreview(id))
        return WithTitleBar(preview->Widget(), faults);
    auto dialog = orvix::dialogs::CreatePreviewDialog(id);
    if (!dialog)
        dialog = orvix::settings::ui::CreateOptionsPreview(id);
    // When no factory knows the id, the null image tells Write that the name is unknown.
    return dialog ? WithTitleBar(*dialog, faults) : QImage();
}

// The names in the order --all renders them, neither sorted nor checked for duplicates. Render
// must know each one, or --all fails.
std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (int id : orvix::dialogs::PreviewDialogIds())
        names.push_back(std::to_string(id));
    for (int id : orvix::screenshot::WizardPreviewIds())
        names.push_back(std::to_string(id));
    for (int id : orvix::settings::ui::OptionsPreviewIds())
        names.push_back(std::to_string(id));
    for (const auto& [name, request] : PasswordRequests())
        names.push_back(name);
    // These three are spelled out again in Render, and the two places must agree.
    names.push_back("134");
    names.push_back("135");
    names.push_back("commands");
    for (const auto& [name, request] : MessageBoxes())
        names.push_back(name);
    return names;
}

// Samples every second pixel of every second row and calls up to 8 colours blank. A limit of one
// colour would never catch an empty window, because WithTitleBar adds its grey frame and blue bar.
bool LooksBlank(const QImage& image) {
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) {
            colours.insert(image.pixel(x, y));
            // The ninth colour settles it, so a normal picture is seldom scanned to its end.
            if (colours.size() > 8)
                return false;
        }
    return true;
}

bool Write(const std::string& name, const QString& file) {
    std::vector<std::string> faults;
    const QImage image = Render(name, faults);
    // Must come before the blank check: a null image has no pixels and would be reported as blank
    // instead of unknown.
    if (image.isNull()) {
        std::fprintf(stderr, "orvix-screenshot: nothing is called %s (see --list)\n", name.c_str());
        return false;
    }
    if (LooksBlank(image)) {
        std::fprintf(stderr, "orvix-screenshot: %s renders blank\n", name.c_str());
        return false;
    }
    // The format is named, so the file is a PNG whatever its extension.
    if (!image.save(file, "PNG")) {
        std::fprintf(stderr, "orvix-screenshot: cannot write %s\n", file.toUtf8().constData());
        return false;
    }
    // Standard output gets only the paths of files written; complaints go to standard error.
    std::printf("%s\n", file.toUtf8().constData());
    // Written all the same, to be looked at.
    for (const std::string& fault : faults)
        std::fprintf(stderr, "orvix-screenshot: %s: %s\n", name.c_str(), fault.c_str());
    // False can therefore also mean that the file exists but shows layout faults.
    return faults.empty();
}

} // namespace

int main(int argc, char** argv) {
    // Qt needs its application object before the first widget is created.
    orvix::platform::ui::EnsureApplication();
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && args[0] == "--list") {
        for (const std::string& name : Names())
            std::printf("%s\n", name.c_str());
        return 0;
    }
    if (args.size() == 2 && args[0] == "--all") {
        const QString folder = QString::fromStdString(args[1]);
        // mkpath also creates missing parent folders and succeeds when the folder is already
        // there.
        if (!QDir().mkpath(folder)) {
            std::fprintf(stderr, "orvix-screenshot: cannot create %s\n", args[1].c_str());
            return 1;
        }
        bool ok = true;
        // Write stands left of && so that it runs for every name. With ok first, the first failure
        // would skip all the remaining pictures.
        for (const std::string& name : Names())
            ok = Write(name, folder + QLatin1Char('/') + QString::fromStdString(name) +
                                 QStringLiteral(".png")) &&
                 ok;
        return ok ? 0 : 1;
    }
    // A first argument starting with two dashes is never taken as an ID, so a mistyped option ends
    // in the usage text.
    if (args.size() == 2 && args[0].rfind("--", 0) != 0)
        return Write(args[0], QString::fromStdString(args[1])) ? 0 : 1;
    std::fprintf(stderr, "usage: orvix-screenshot --list | --all FOLDER | ID FILE.png\n");
    // 2 marks a wrong command line, 1 a picture or folder that failed.
    return 2;
}

// fontconfig's caches are never freed; they are not ours to report under the leak checker.
extern "C" const char* __lsan_default_suppressions();
// LeakSanitizer's runtime finds this function by its plain C name, so it must stay outside the
// unnamed namespace. Nothing in the program calls it, and the used attribute keeps it from being
// dropped.
extern "C" __attribute__((used)) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
