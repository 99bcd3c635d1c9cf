/*
 * Runs a registry of temporary files against real paths under a scratch folder and judges it by
 * what is left on disk. The registry writes the names of the files it makes to a list file, and
 * purges what the list names both when it is constructed and when it is destroyed. Inner braces in
 * the tests therefore stand for the length of one program run, and a further registry on the same
 * paths stands for the next start or for a second running copy.
 */
#include "app/temp_file_registry.h"

#include "tests/main/test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

namespace fs = std::filesystem;

namespace {

class TempFileRegistryTest : public ::testing::Test {
protected:
    // Only builds the paths and creates nothing. The result is the same on each call, so
    // registries made from separate calls share one folder and one list.
    TempFileLocations Locations() const
    {
        return {scratch_.Path() / "cache" / "mapdesk" / "temp", scratch_.Path() / "data" / "temp-files.list"};
    }
    // A missing list gives no lines, just as an empty one does, so tests that need the list to be
    // gone check fs::exists as well.
    std::vector<std::string> ListLines() const
    {
        std::vector<std::string> lines;
        std::ifstream in(Locations().listFile);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    void WriteList(const std::vector<std::string>& lines) const
    {
        // An ofstream does not create folders; without this the open would fail and the lines
        // would be lost without an error.
        fs::create_directories(Locations().listFile.parent_path());
        std::ofstream out(Locations().listFile);
        for (const std::string& line : lines)
            out << line << '\n';
    }
    static void Touch(const fs::path& path) { std::ofstream(path) << "x"; }

    testsupport::ScratchDir scratch_;
};

TEST_F(TempFileRegistryTest, MakesPrivateUniqueFilesAndListsThem)
{
    CTempFileRegistry registry(Locations());
    EXPECT_FALSE(fs::exists(Locations().listFile)); // nothing to do at a first start
    std::string first;
    std::string second;
    ASSERT_TRUE(registry.CreateTempFile(first));
    ASSERT_TRUE(registry.CreateTempFile(second));
    EXPECT_NE(first, second);
    EXPECT_EQ(fs::path(first).parent_path(), Locations().folder);
    // A search with rfind from position 0 can match only at the start, so 0 means the name begins
    // with the prefix.
    EXPECT_EQ(fs::path(first).filename().string().rfind(CTempFileRegistry::kPrefix, 0), 0u);
    EXPECT_EQ(fs::file_size(first), 0u);
    struct stat info { };
    ASSERT_EQ(stat(Locations().folder.c_str(), &info), 0);
    // The mask drops the file type bits that st_mode also carries. The folder must be exactly
    // 0700, while for the file below only the group and other bits have to be clear.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(stat(first.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 077, 0u);
    EXPECT_EQ(ListLines(), (std::vector<std::string> {first, second}));
    // Nothing is deleted while the program runs.
    EXPECT_TRUE(fs::exists(first));
}

TEST_F(TempFileRegistryTest, TheNextStartDeletesWhatARunLeftAndRemovesTheList)
{
    std::string left;
    {
        CTempFileRegistry registry(Locations());
        ASSERT_TRUE(registry.CreateTempFile(left));
        // A run that ends abnormally does not purge: simulate by keeping the files.
        fs::copy_file(Locations().listFile, scratch_ / "saved.list");
    }
    EXPECT_FALSE(fs::exists(left)); // the exit purge
    EXPECT_FALSE(fs::exists(Locations().listFile));

    // Puts back the list saved while the first registry was alive, then the file under its old
    // name: together the state a run leaves when its exit purge never happens.
    fs::copy_file(scratch_ / "saved.list", Locations().listFile);
    Touch(left);
    CTempFileRegistry next(Locations());
    EXPECT_FALSE(fs::exists(left));
    EXPECT_FALSE(fs::exists(Locations().listFile));
}

TEST_F(TempFileRegistryTest, EmptyLinesGoneNamesAndForeignFilesDisappearFromTheListUntouched)
{
    fs::create_directories(Locations().folder);
    fs::permissions(Locations().folder, fs::perms::owner_all);
    fs::path mine = Locations().folder / "mdkOwn01";
    Touch(mine);
    fs::path outside = scratch_ / "mdkOutside";
    Touch(outside);
    fs::path otherPrefix = Locations().folder / "notours";
    Touch(otherPrefix);
    fs::path target = scratch_ / "precious.txt";
    Touch(target);
    fs::path link = Locations().folder / "mdkLink";
    fs::create_symlink(target, link);
    // The folder is itself called temp, so this roundabout path leads to the same file as mine.
    fs::path sneaky = Locations().folder / ".." / "temp" / "mdkOwn01";
    fs::path folderItself = Locations().folder;
    // Only the first name is a plain file directly in the folder with the right prefix. The others
    // each break a rule: outside has the prefix but the wrong folder, otherPrefix the reverse,
    // link is a symbolic link, and the rest are blank, gone, indirect, a folder, relative or 5000
    // characters long. The "\r" is what getline leaves of a blank line that ended in CR LF.
    WriteList({"", mine.string(), "", (Locations().folder / "mdkGone").string(), outside.string(),
        otherPrefix.string(), link.string(), sneaky.string(), folderItself.string(), "relative/mdkX",
        std::string(5000, 'a'), "\r"});

    CTempFileRegistry registry(Locations());
    EXPECT_FALSE(fs::exists(mine));
    EXPECT_TRUE(fs::exists(outside));
    EXPECT_TRUE(fs::exists(otherPrefix));
    EXPECT_TRUE(fs::exists(target));
    // is_symlink looks at the link itself, so this shows the link was kept; the check of target
    // above shows it was not followed either.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::is_directory(folderItself));
    EXPECT_FALSE(fs::exists(Locations().listFile));
}

TEST_F(TempFileRegistryTest, AListThatIsALinkIsDroppedWithoutTouchingWhatItNames)
{
    fs::create_directories(Locations().listFile.parent_path());
    fs::path elsewhere = scratch_ / "elsewhere.txt";
    std::ofstream(elsewhere) << "user's file\n";
    fs::create_symlink(elsewhere, Locations().listFile);
    {
        CTempFileRegistry registry(Locations());
        // fs::exists on the bare path would follow a link and answer for its target;
        // symlink_status asks about the entry itself.
        EXPECT_FALSE(fs::exists(fs::symlink_status(Locations().listFile)));
        std::string name;
        ASSERT_TRUE(registry.CreateTempFile(name));
    }
    // Read after the block, when the registry has started, listed a file and ended, so a deletion
    // or overwriting through the link at any of these steps would show here.
    std::ifstream in(elsewhere);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "user's file");
}

TEST_F(TempFileRegistryTest, ASecondRunningCopyNeverDeletesTheFirstCopysFiles)
{
    // Held by pointer so that reset() can end this copy after the second one. Both live in one
    // process, so whatever tells a registry that another copy is running has to work between two
    // objects, not just between processes.
    auto first = std::make_unique<CTempFileRegistry>(Locations());
    std::string firstFile;
    ASSERT_TRUE(first->CreateTempFile(firstFile));
    std::string secondFile;
    {
        CTempFileRegistry second(Locations());
        EXPECT_TRUE(fs::exists(firstFile)); // the second start's purge left it alone
        ASSERT_TRUE(second.CreateTempFile(secondFile));
    }
    // The second copy ended while the first runs: both files stay listed.
    EXPECT_TRUE(fs::exists(firstFile));
    EXPECT_TRUE(fs::exists(secondFile));
    EXPECT_EQ(ListLines(), (std::vector<std::string> {firstFile, secondFile}));
    first.reset(); // the last copy to end deletes them all
    EXPECT_FALSE(fs::exists(firstFile));
    EXPECT_FALSE(fs::exists(secondFile));
    EXPECT_FALSE(fs::exists(Locations().listFile));
}

TEST_F(TempFileRegistryTest, RenamedFilesAreListedUnderBothNames)
{
    std::string renamed;
    {
        CTempFileRegistry registry(Locations());
        std::string name;
        ASSERT_TRUE(registry.CreateTempFile(name));
        renamed = name + ".pdf";
        ASSERT_TRUE(registry.RenameAndRegister(name, renamed));
        // The old name stays listed although no file bears it any more; the purge has to pass over
        // it and still delete the renamed file.
        EXPECT_EQ(ListLines(), (std::vector<std::string> {name, renamed}));

        std::string missing = (Locations().folder / "mdkNoSuchFile").string();
        std::string wanted = missing + ".txt";
        EXPECT_FALSE(registry.RenameAndRegister(missing, wanted));
        // A failed rename sets the second argument back to the first, so the caller is left
        // holding the name that was not changed, and the list does not grow.
        EXPECT_EQ(wanted, missing);
        EXPECT_EQ(ListLines().size(), 2u);
    }
    EXPECT_FALSE(fs::exists(renamed));
    EXPECT_FALSE(fs::exists(Locations().listFile));
}

TEST_F(TempFileRegistryTest, AFolderThatIsNotPrivateOrNotAFolderIsNotUsed)
{
    fs::create_directories(Locations().folder.parent_path());
    fs::path real = scratch_ / "real";
    fs::create_directories(real);
    // Only the parent was created above, because create_symlink fails when its path already
    // exists.
    fs::create_symlink(real, Locations().folder);
    CTempFileRegistry registry(Locations());
    EXPECT_FALSE(registry.HasUsableFolder());
    // Starts non-empty so that the check below proves a failed call clears the name.
    std::string name = "x";
    EXPECT_FALSE(registry.CreateTempFile(name));
    EXPECT_EQ(name, "");
    EXPECT_TRUE(fs::is_empty(real));
}

TEST_F(TempFileRegistryTest, ANonPrivateFolderOfOursIsMadePrivate)
{
    fs::create_directories(Locations().folder);
    fs::permissions(Locations().folder, fs::perms::all);
    CTempFileRegistry registry(Locations());
    EXPECT_TRUE(registry.HasUsableFolder());
    // The mask leaves out special bits such as set-group-ID, which a new folder can inherit from
    // its parent on some systems.
    EXPECT_EQ(fs::status(Locations().folder).permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST_F(TempFileRegistryTest, WithoutAListPathNothingIsRegistered)
{
    TempFileLocations locations = Locations();
    locations.listFile.clear();
    CTempFileRegistry registry(locations);
    EXPECT_FALSE(registry.Purge());
    std::string name;
    EXPECT_FALSE(registry.CreateTempFile(name));
    // fs::is_empty throws for a path that does not exist, so this also requires the folder to have
    // been made although there is no list.
    EXPECT_TRUE(fs::is_empty(Locations().folder)); // the file made is not left behind
}

} // namespace
