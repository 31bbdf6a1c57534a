#include "profile_test_files.h"

#include "profiles/profile_bindings.h"
#include "profiles/profile_list.h"

namespace {

// Each test sets the public fields directly. ActiveProgram hands back whatever program was last
// set.
class StandInWindowSource : public IActiveWindowSource {
public:
    bool IsSupported() const override { return supported; }
    ProgramNames ActiveProgram() override { return program; }

    bool supported = true;
    ProgramNames program;
};

}  // namespace

class ProfileBindingsTest : public ProfileFolderTest {
protected:
    // Builds a three-profile list with "desk" selected, counts each change of current profile in
    // reloads, and binds shooter.exe to "shooter" and racer to "racer".
    void SetUp() override
    {
        ProfileFolderTest::SetUp();
        Put("ProfileList.ini", R"({"profilelist": [{"profilename": "Desk", "profileUUID": "desk"},
            {"profilename": "Shooter", "profileUUID": "shooter"}, {"profilename": "Racer", "profileUUID": "racer"}],
            "profileselect": 0})");
        list.SetPaths(PathOf(""), PathOf("none.Json"));
        list.SetCurrentChangedHandler([this] { ++reloads; });
        list.InitProfiles();
        bindings.Load(PathOf(""));
        ASSERT_TRUE(bindings.SetPrograms("shooter", {"shooter.exe"}));
        ASSERT_TRUE(bindings.SetPrograms("racer", {"racer"}));
    }

    // When no process name is given, it is the same as the executable. Each call makes exactly one
    // Poll.
    void Bring(const std::string& executable, const std::string& process = "")
    {
        source.program = {executable, process.empty() ? executable : process};
        bindings.Poll();
    }

    std::string Current() const { return list.GetCurrentProfileId(); }
    // Reads profileselect from the file on disk, so only choices that were remembered show up.
    int Remembered() const { return ReadJsonFile(PathOf("ProfileList.ini"))["profileselect"].asInt(); }

    StandInWindowSource source;
    CProfileList list;
    // Declared after list and source, so both are built before the controller that takes them.
    CProfileBindingController bindings{list, source};
    int reloads = 0;
};

TEST_F(ProfileBindingsTest, BoundProgramInFrontSelectsItsProfileUntilItLeaves)
{
    // Trace of reloads: editor has no binding (0), the shooter process (1), racer (2), the same
    // program again (still 2), back to desk (3).
    Bring("editor");
    EXPECT_EQ(Current(), "desk");
    // The executable name doesn't match, but the process name is shooter.exe, so the shooter
    // binding matches.
    Bring("loader64", "shooter.exe");
    EXPECT_EQ(Current(), "shooter");
    Bring("racer");
    EXPECT_EQ(Current(), "racer");
    bindings.Poll();  // nothing new in front
    EXPECT_EQ(reloads, 2);
    Bring("editor");
    EXPECT_EQ(Current(), "desk");
    EXPECT_EQ(reloads, 3);
    EXPECT_EQ(Remembered(), 0) << "the user's choice stays the one remembered";
}

TEST_F(ProfileBindingsTest, UsersChoiceWhileFollowingStays)
{
    // The user picks racer while shooter is being followed. When the program leaves, racer stays,
    // because the user's pick replaced the one to return to, and it is remembered as 2.
    Bring("shooter.exe");
    list.SelectProfile(2);
    Bring("editor");
    EXPECT_EQ(Current(), "racer");
    EXPECT_EQ(Remembered(), 2);
}

TEST_F(ProfileBindingsTest, NothingFollowsWhereTheDesktopDoesNotTellOrTheUserSaysNo)
{
    // While the source is unsupported, IsSupported is false and Poll changes nothing.
    source.supported = false;
    EXPECT_FALSE(bindings.IsSupported());
    Bring("shooter.exe");
    EXPECT_EQ(Current(), "desk");

    source.supported = true;
    Bring("shooter.exe");
    ASSERT_EQ(Current(), "shooter");
    // Turning following off returns at the next Poll to the profile the user chose. After that,
    // bound programs are ignored.
    ASSERT_TRUE(bindings.SetEnabled(false));
    bindings.Poll();
    EXPECT_EQ(Current(), "desk");
    Bring("racer");
    EXPECT_EQ(Current(), "desk");
}

TEST_F(ProfileBindingsTest, BindingsAreKeptBesideTheListInAFileOfTheirOwn)
{
    const std::string listBytes = Bytes(PathOf("ProfileList.ini"));
    // The shooter's program moves to the desk profile; names are cleaned.
    ASSERT_TRUE(bindings.SetPrograms("desk", {" shooter.exe ", "", "bin/x", "office", "office"}));
    EXPECT_EQ(Bytes(PathOf("ProfileList.ini")), listBytes);

    StandInWindowSource otherSource;
    // A second controller reads the same folder, which proves the bindings were written to disk,
    // enabled state included.
    CProfileBindingController reloaded(list, otherSource);
    reloaded.Load(PathOf(""));
    EXPECT_EQ(reloaded.ProgramsOf("desk"), (std::vector<std::string>{"shooter.exe", "office"}));
    EXPECT_TRUE(reloaded.ProgramsOf("shooter").empty());
    EXPECT_EQ(reloaded.ProgramsOf("racer"), std::vector<std::string>{"racer"});
    EXPECT_TRUE(reloaded.IsEnabled());
}

TEST_F(ProfileBindingsTest, DamagedBindingsFileIsSetAside)
{
    // An unparsable bindings file loads as no bindings. It is renamed with ".damaged" so its bytes
    // are kept.
    Put(kProfileBindingsFileName, "{\"bindings\": [");
    bindings.Load(PathOf(""));
    EXPECT_TRUE(bindings.ProgramsOf("shooter").empty());
    EXPECT_EQ(Bytes(PathOf(std::string(kProfileBindingsFileName) + ".damaged")), "{\"bindings\": [");
}

TEST_F(ProfileBindingsTest, NewBindingCountsForTheProgramAlreadyInFront)
{
    Bring("editor");
    // The new binding takes effect at the next Poll, even though the program in front hasn't
    // changed.
    ASSERT_TRUE(bindings.SetPrograms("racer", {"editor"}));
    bindings.Poll();
    EXPECT_EQ(Current(), "racer");
}

// The window in front is asked for only while this holds.
TEST_F(ProfileBindingsTest, SomethingIsFollowedOnlyWhileAProgramIsBound)
{
    EXPECT_TRUE(bindings.HasBoundPrograms());
    ASSERT_TRUE(bindings.SetPrograms("shooter", {}));
    EXPECT_TRUE(bindings.HasBoundPrograms()) << "the racer's program is left";
    // After cleaning, " " and "bin/x" leave racer with no program, so no profile has a binding
    // left.
    ASSERT_TRUE(bindings.SetPrograms("racer", {" ", "bin/x"}));
    EXPECT_FALSE(bindings.HasBoundPrograms()) << "names that are dropped bind nothing";
}
