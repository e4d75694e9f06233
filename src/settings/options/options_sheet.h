// The "Options" property sheet's state: its five pages in their order (WinCvs, Orvix, CVS,
// Commands, About), the page it opens on (the one active when it last closed, in memory
// for the life of the module), and what OK, Apply and Cancel do beyond the pages: the
// settings are written to the registry in one batch, so that a crash of the host loses
// nothing that was applied. Made and read on the UI thread; the caller owns it and shows it.
//
// Everything that reaches process-wide state (the last page, the registry, the toolbar,
// the AIC Integration dialog) goes through members set by the constructor, so the sheet's view
// may run in another copy of this code.
#pragma once

#include "platform/dialog_host.h"
#include "settings/options/opt_about.h"
#include "settings/options/opt_commands.h"
#include "settings/options/opt_cvs.h"
#include "settings/options/opt_orvix.h"
#include "settings/options/opt_wincvs.h"

#include <array>
#include <functional>

namespace orvix::settings::options {

class COptionsSheet final : public platform::DialogModel {
public:
    // The sheet's own id, under which its view is registered; its caption.
    static constexpr int kResourceId = 181;
    static constexpr const char* kCaption = "Options";
    static constexpr std::size_t kPageCount = 5;

    struct Services {
        COptOrvix::ToolbarMaker makeToolbar;
        COptAbout::AicOpener openAic;
        // Writes every setting to the registry in one batch; false when that failed.
        std::function<bool()> saveSettings;
    };

    explicit COptionsSheet(Services services);
    COptionsSheet(const COptionsSheet&) = delete;
    COptionsSheet& operator=(const COptionsSheet&) = delete;

    [[nodiscard]] int ResourceId() const override { return kResourceId; }

    [[nodiscard]] std::array<COptionPageModel*, kPageCount> Pages();
    // The page to open on.
    [[nodiscard]] int StartPage() const { return *lastPage_; }
    // The sheet closed (OK or Cancel) on this page.
    void Closed(int activePage);

    // Every shown page applied (OK or Apply): the settings go to the registry. False when
    // they could not be written (the settings themselves are changed all the same).
    bool OnApplied();
    // Cancel restored the pages' settings: after an earlier Apply the registry too.
    bool OnCancelled();
    [[nodiscard]] bool WasApplied() const { return applied_; }

    COptWinCvs winCvs;
    COptOrvix orvix;
    COptCVS cvs;
    COptCommands commands;
    COptAbout about;

private:
    bool Save();

    std::function<bool()> saveSettings_;
    int* lastPage_;
    bool applied_ = false;
};

} // namespace orvix::settings::options
