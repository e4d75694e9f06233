// The previews of the Diff (169) and Diff Options (170) dialogs, with sample contents.
#include "dialogs/dialog_catalog.h"
#include "dialogs/diff_dialog.h"
#include "dialogs/diff_options_dialog.h"

#include <QTreeWidget>

namespace orvix::dialogs {

namespace {
struct DiffSample {
    DiffModel diffModel{{"/home/user/work/src/main.c", "/home/user/work/src/util.c"}};
};
class PreviewDiff final : private DiffSample, public CDiff {
public:
    PreviewDiff() : CDiff(diffModel) {
        diffModel.m_revision1 = "1.4";
        diffModel.m_otherOptions = "-p";
        diffModel.Open();
        diffModel.m_compareType = CompareType::OtherRevision;
        diffModel.m_unified = true;
        diffModel.m_keywordIndex = 4;
        OnInitDialog();
    }
};
struct DiffOptionsSample {
    DiffOptionsModel optionsModel;
};
class PreviewDiffOptions final : private DiffOptionsSample, public CDiffOptions {
public:
    PreviewDiffOptions() : CDiffOptions(optionsModel) {
        optionsModel.m_currentOptions = "-p";
        const auto rows = DiffOptionRows();
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].option == "-b" || rows[i].option == "-u")
                optionsModel.SetTicked(i, true);
        OnInitDialog();
        auto* list = FindControl<QTreeWidget>(*this, IDC_OPTIONS_LIST);
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->text(0) == QStringLiteral("-u"))
                list->setCurrentItem(list->topLevelItem(i));
    }
};
template <class Preview> std::unique_ptr<QDialog> MakePreview() {
    return std::make_unique<Preview>();
}

const DialogPreviewRegistration kDiffPreview{CDiff::IDD, &MakePreview<PreviewDiff>};
const DialogPreviewRegistration kDiffOptionsPreview{CDiffOptions::IDD,
                                                    &MakePreview<PreviewDiffOptions>};
} // namespace

} // namespace orvix::dialogs
