// The Add-in Manager: the add-ins registered under the IDE's AddIns key, each with whether it
// is loaded (connected) now and whether it is loaded at start-up. OK hands back the choices;
// the window connects and disconnects accordingly.
#pragma once

#include <QDialog>

#include <string>
#include <vector>

class QLabel;
class QTreeWidget;

namespace orvix::ide {

struct AddInChoice {
    std::string progId;
    std::string friendlyName;
    std::string description;
    bool loaded = false;
    bool startup = true;
};

class AddInManagerDialog : public QDialog {
    Q_OBJECT
public:
    AddInManagerDialog(const std::vector<AddInChoice>& addIns, QWidget* parent = nullptr);

    // The rows as the user left them.
    std::vector<AddInChoice> choices() const;
    // Sets the Loaded box of an add-in (what a click does); false when it is not listed.
    bool setLoaded(const std::string& progId, bool loaded);

private:
    QTreeWidget* list_;
    QLabel* description_;
    std::vector<AddInChoice> addIns_;
};

} // namespace orvix::ide
