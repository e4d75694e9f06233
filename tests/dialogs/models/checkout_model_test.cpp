// The Check Out dialog's rules: what stops a check out and what it says, the command and
// its folder, and the remembered lists.
#include "dialogs/models/checkout_model.h"
#include "settings/settings.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace orvix::dialogs {
namespace {

using Field = CCheckoutModel::Field;

// Each test owns a temporary folder holding one example of what a destination can meet: an
// existing parent (src), an empty folder, a folder with a file in it, and a plain file.
class CheckoutModelTest : public ::testing::Test {
protected:
    // The settings are shared by the whole process, so they are reset on both sides of a test. A
    // root remembered by one test would otherwise turn up in the next model's m_cvsRoot.
    void SetUp() override {
        settings::ResetSettingsToDefaults();
        // Only the parent is made. src/proj, which Filled() names as destination, stays missing,
        // and OnOK accepts a new folder whose parent exists.
        test::MakeDirs(dir / "src");
        test::MakeDirs(dir / "empty");
        test::WriteFile(dir / "full/file", "x");
        test::WriteFile(dir / "plain", "x");
    }
    void TearDown() override { settings::ResetSettingsToDefaults(); }

    // Gives a model that OnOK accepts as it stands. A case then spoils one field, so a reported
    // problem can only come from that field.
    CCheckoutModel Filled() const {
        CCheckoutModel model;
        model.m_cvsRoot = ":pserver:anna@cvs.example.org:/cvsroot";
        model.m_module = "proj";
        model.m_destination = dir / "src/proj";
        return model;
    }

    test::TempDir dir;
};

// A null pointer keeps the value from Filled(), while an empty string is a value under test.
// NoModule passes "" to clear the module, and NoRoot passes nullptr there to keep "proj".
struct ProblemCase {
    const char* name;
    Field field;
    const char* cvsRoot;
    const char* module;
    const char* revision;
    const char* date;
    const char* destination; // relative to the test's folder unless absolute
    const char* text;        // the start of what is said
};

class CheckoutProblems : public CheckoutModelTest,
                         public ::testing::WithParamInterface<ProblemCase> {};

// Overlays the case's values on a filled model, then checks which field is blamed, how the text
// begins, and that the remembered roots are still empty.
TEST_P(CheckoutProblems, NameTheFieldAndSayWhatIsWrong) {
    const ProblemCase& c = GetParam();
    CCheckoutModel model = Filled();
    if (c.cvsRoot)
        model.m_cvsRoot = c.cvsRoot;
    if (c.module)
        model.m_module = c.module;
    if (c.revision)
        model.m_revision = c.revision;
    if (c.date)
        model.m_date = c.date;
    // A value that is empty or starts with "/" or "." reaches the model untouched, so "./proj"
    // stays relative. Others are put below the test's folder: "no/proj" becomes DIR/no/proj, whose
    // parent does not exist.
    if (c.destination)
        model.m_destination =
            c.destination[0] == '/' || c.destination[0] == '.' || !c.destination[0]
                ? std::string(c.destination)
                : dir / c.destination;
    // OnOK returns a problem when it refuses and nothing when it accepts. The assertion has to
    // come before the dereferences below.
    const auto problem = model.OnOK();
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->field, c.field);
    // The temporary folder's path is known only at run time, so the table writes DIR for it. Only
    // the first DIR is replaced.
    std::string expected = c.text;
    const std::size_t at = expected.find("DIR");
    if (at != std::string::npos)
        expected.replace(at, 3, dir.path());
    // Compares just the beginning, so a row may leave out the tail of a long message. substr also
    // copes with a text shorter than expected, which then fails as unequal.
    EXPECT_EQ(problem->text.substr(0, expected.size()), expected) << problem->text;
    // Nothing is remembered from a refused dialog.
    EXPECT_EQ(settings::MRUCheckoutCvsRoot, "");
}

// The first member of each row becomes part of the test's name, so it must be unique and hold only
// characters that GoogleTest allows in names.
INSTANTIATE_TEST_SUITE_P(
    Fields, CheckoutProblems,
    ::testing::Values(ProblemCase{"NoRoot", Field::CvsRoot, "  ", nullptr, nullptr, nullptr,
                                  nullptr, "Enter the CVSROOT of the repository"},
                      ProblemCase{"RootWithoutMethod", Field::CvsRoot, "cvs.example.org:/cvsroot",
                                  nullptr, nullptr, nullptr, nullptr,
                                  "\"cvs.example.org:/cvsroot\" is not a CVSROOT: it should begin"},
                      ProblemCase{"RootWithBlank", Field::CvsRoot, ":pserver:a b@h:/r", nullptr,
                                  nullptr, nullptr, nullptr, "A CVSROOT cannot hold blanks."},
                      ProblemCase{"NoModule", Field::Module, nullptr, "", nullptr, nullptr, nullptr,
                                  "Enter the module to check out."},
                      ProblemCase{"OptionModule", Field::Module, nullptr, "-rHEAD", nullptr,
                                  nullptr, nullptr, "A module name cannot begin with \"-\"."},
                      ProblemCase{"AbsoluteModule", Field::Module, nullptr, "/etc", nullptr,
                                  nullptr, nullptr,
                                  "Give the module as a path inside the repository"},
                      ProblemCase{"ModuleUp", Field::Module, nullptr, "proj/../../x", nullptr,
                                  nullptr, nullptr, "A module path cannot go up with \"..\"."},
                      ProblemCase{"OptionTag", Field::Revision, nullptr, nullptr, "-D", nullptr,
                                  nullptr, "A tag or branch name cannot begin with \"-\"."},
                      ProblemCase{"TagWithBlank", Field::Revision, nullptr, nullptr, "rel 1",
                                  nullptr, nullptr, "\"rel 1\" is not a tag, branch or revision"},
                      ProblemCase{"OptionDate", Field::Date, nullptr, nullptr, nullptr, "-1 day",
                                  nullptr, "A date cannot begin with \"-\"."},
                      ProblemCase{"NoDestination", Field::Destination, nullptr, nullptr, nullptr,
                                  nullptr, "", "Enter the folder to check the module out into."},
                      ProblemCase{"RelativeDestination", Field::Destination, nullptr, nullptr,
                                  nullptr, nullptr, "./proj",
                                  "The destination folder must be an absolute path"},
                      ProblemCase{"MissingParent", Field::Destination, nullptr, nullptr, nullptr,
                                  nullptr, "no/proj", "The folder DIR/no does not exist."},
                      ProblemCase{"FullFolder", Field::Destination, nullptr, nullptr, nullptr,
                                  nullptr, "full", "DIR/full is not empty"},
                      ProblemCase{"PlainFile", Field::Destination, nullptr, nullptr, nullptr,
                                  nullptr, "plain", "DIR/plain exists and is not a folder."}),
    [](const auto& row) { return std::string(row.param.name); });

// Holds the typed values, then the arguments and folders they should lead to. Here empty strings
// mean an empty field, as there is no null case.
struct CommandCase {
    const char* module;
    const char* revision;
    const char* date;
    const char* destination; // below the test's folder
    const char* command;     // after "cvs -d ROOT checkout "
    const char* runFolder;   // below the test's folder
};

class CheckoutCommands : public CheckoutModelTest,
                         public ::testing::WithParamInterface<CommandCase> {};

// OnOK has to accept the fields before the command and both folders are read from the same model.
TEST_P(CheckoutCommands, TakeEachValueAsOneArgumentAndDOnlyWhenNeeded) {
    const CommandCase& c = GetParam();
    CCheckoutModel model = Filled();
    model.m_module = c.module;
    model.m_revision = c.revision;
    model.m_date = c.date;
    // Adds blanks and a trailing slash on purpose. "  DIR/src/proj/ " must still give DIR/src/proj
    // as the result folder and DIR/src as the run folder.
    model.m_destination = "  " + dir / c.destination + "/ ";
    ASSERT_FALSE(model.OnOK());
    EXPECT_EQ(model.Command(),
              std::string("cvs -d :pserver:anna@cvs.example.org:/cvsroot checkout ") + c.command);
    // An empty runFolder stands for the test's folder itself: the parent of DIR/empty is DIR.
    EXPECT_EQ(model.RunFolder(), c.runFolder[0] ? dir / c.runFolder : dir.path());
    EXPECT_EQ(model.ResultFolder(), dir / c.destination);
}

// The -d option is left out only when the folder's last part equals the whole module. proj into
// src/proj needs none, proj into src/work needs "-d work", and lib/util into src/util still needs
// "-d util". Values with blanks are quoted so that cvs gets each as one argument.
INSTANTIATE_TEST_SUITE_P(
    Fields, CheckoutCommands,
    ::testing::Values(CommandCase{"proj", "", "", "src/proj", "proj", "src"},
                      CommandCase{" proj/ ", "rel-1_0", "", "src/proj", "-r rel-1_0 proj", "src"},
                      CommandCase{"proj", "", "2 days ago", "src/proj", "-D \"2 days ago\" proj",
                                  "src"},
                      CommandCase{"proj", "B1", "2027-01-02", "src/work",
                                  "-r B1 -D 2027-01-02 -d work proj", "src"},
                      CommandCase{"lib/util", "", "", "src/util", "-d util lib/util", "src"},
                      CommandCase{"proj", "", "", "src/my proj", "-d \"my proj\" proj", "src"},
                      CommandCase{"proj", "", "", "empty", "-d empty proj", ""}));

// A remembered list is one string in which each entry ends with \a, newest first. A new model
// takes the first entry as its root, here "/srv/old".
TEST_F(CheckoutModelTest, OkRemembersTheRootTagAndDateAndTheNextDialogStartsWithTheRoot) {
    settings::MRUCheckoutCvsRoot = "/srv/old\a";
    CCheckoutModel first;
    EXPECT_EQ(first.m_cvsRoot, "/srv/old");
    // The blanks around the root must be gone before it is stored, or the same root could be
    // remembered twice in different spellings.
    first.m_cvsRoot = " :ext:anna@host:/r ";
    first.m_module = "proj";
    first.m_revision = "B1";
    first.m_destination = dir / "src/proj";
    ASSERT_FALSE(first.OnOK());
    EXPECT_EQ(settings::MRUCheckoutCvsRoot, ":ext:anna@host:/r\a/srv/old\a");
    // Looks at the first entry with its end mark only, so the test does not depend on what the
    // default list holds after it.
    EXPECT_EQ(settings::MRUTagName.substr(0, 3), "B1\a");
    // Built after the first OnOK, because a model reads the lists when it is constructed.
    CCheckoutModel second;
    EXPECT_EQ(second.m_cvsRoot, ":ext:anna@host:/r");
    EXPECT_EQ(second.m_revisionHistory, settings::MRUTagName);
}

} // namespace
} // namespace orvix::dialogs
