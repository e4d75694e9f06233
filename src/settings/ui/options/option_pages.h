// The views of the Options sheet's five pages, each over its page model (src/settings/
// options/), and the sheet itself. Controls carry their control ids; every rule is asked
// of the model. UI thread only; the models outlive the views.
#pragma once

#include "platform/ui/property_sheet.h"
#include "settings/options/options_sheet.h"
#include "settings/ui/option_page.h"

#include <memory>

namespace orvix::settings::ui {

class COptWinCvsPage final : public COptionPage {
public:
    explicit COptWinCvsPage(options::COptWinCvs& model);

protected:
    void DoDataExchange(platform::ui::CDataExchange& dx) override;

private:
    void BrowseProgram();
    void BrowseStartIn();
    void PathPicked();
    options::COptWinCvs& page_;
};

class COptOrvixPage final : public COptionPage {
public:
    explicit COptOrvixPage(options::COptOrvix& model);

protected:
    void DoDataExchange(platform::ui::CDataExchange& dx) override;
    void UpdateControls() override;

private:
    void CreateToolbar();
    void ShowMRUInfo();
    options::COptOrvix& page_;
};

class COptCVSPage final : public COptionPage {
public:
    explicit COptCVSPage(options::COptCVS& model);

protected:
    void DoDataExchange(platform::ui::CDataExchange& dx) override;
    void UpdateControls() override;

private:
    void BrowseHome();
    void BrowseProgram(int buttonId);
    options::COptCVS& page_;
};

class COptCommandsPage final : public COptionPage {
public:
    explicit COptCommandsPage(options::COptCommands& model);

protected:
    void DoDataExchange(platform::ui::CDataExchange& dx) override;

private:
    options::COptCommands& page_;
};

class COptAboutPage final : public COptionPage {
public:
    explicit COptAboutPage(options::COptAbout& model);

protected:
    void DoDataExchange(platform::ui::CDataExchange&) override {}

private:
    options::COptAbout& page_;
};

// An information dialog of the About page: its caption, its text and its links, and OK.
class CInfoDialog : public platform::ui::CDialog {
public:
    explicit CInfoDialog(const options::InfoDialogText& info, QWidget* parent = nullptr);
};

// The "Options" sheet: the five pages, opened on the page last used; OK and Apply write the
// settings to the registry once the pages applied, Cancel after an Apply writes the restored
// values.
class COptionsSheetView : public platform::ui::CPropertySheet {
public:
    explicit COptionsSheetView(options::COptionsSheet& model, QWidget* parent = nullptr);
    void done(int result) override;

protected:
    void OnApplied() override;
    void OnCancel() override;

private:
    void ReportSaveFailure();
    options::COptionsSheet& model_;
};

} // namespace orvix::settings::ui
