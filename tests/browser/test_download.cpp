// Files a shown page offers are downloaded under free names; the page stays where it was.
#include <filesystem>
#include <fstream>

#include "browser/logic/ErrorText.h"
#include "platform/webview/DownloadWatch.h"
#include "browser/logic/EventTraceLines.h"
#include "tests/browser/ViewFixture.h"
#include "tests/support/TempFolder.h"

namespace telvara::testing {
namespace {

namespace fs = std::filesystem;

// Reads the whole file in binary mode so the zero bytes of data.bin come back intact; a file that
// cannot be opened yields an empty string, because the iterator range is empty from the start.
std::string FileText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class DownloadTest : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(m_downloads.Valid());
        folder = m_downloads.Root();
        // The folder callback reads the member each time it is called, so the watch always gets
        // the fixture's current download folder. The outcome callback appends to outcomes, which
        // Download counts.
        watch = std::make_unique<DownloadWatch>([this](const DownloadOutcome& outcome) { outcomes.push_back(outcome); },
                                                [this] { return folder.string(); });
        server.Add("/home.html", "<html><head><title>Index</title></head><body>"
                                 "<a id='csv' href='/export/report.csv'>csv</a>"
                                 "<a id='bin' href='/export/data'>bin</a>"
                                 "<a id='evil' href='/export/evil'>evil</a></body></html>");
        server.AddFile("/export/report.csv", "day,close\n1,10.5\n", "text/csv", "attachment; filename=\"report.csv\"");
        // The length is given because the literal starts with a zero byte; built from the pointer
        // alone the string would end there and be empty.
        server.AddFile("/export/data", std::string("\x00\x01\x02", 3), "application/octet-stream",
                       "attachment; filename=\"data.bin\"");
        // The suggested name climbs two folders up; ASuggestedNameCannotLeaveTheDownloadFolder
        // expects only its last part, escaped.txt, inside the folder.
        server.AddFile("/export/evil", "escaped", "application/octet-stream",
                       "attachment; filename=\"../../escaped.txt\"");
        // The page opens only after the watch exists and every file is registered, so each link
        // already has something to fetch.
        ASSERT_TRUE(Open(*main, server.Url("/home.html")));
    }
    void TearDown() override
    {
        // The watch's callbacks capture this, so it is destroyed before the base fixture tears
        // down the view.
        watch.reset();
        ViewTest::TearDown();
    }

    // Clicks a link of the shown page and waits until its download has ended.
    bool Download(const std::string& id)
    {
        // The wait compares against the count before the click, so outcomes left by earlier
        // downloads cannot end it.
        size_t before = outcomes.size();
        Eval(*main, "document.getElementById('" + id + "').click(); 'clicked'");
        if (RunUntil([&] { return outcomes.size() > before; }))
            return true;
        // On a timeout every trace line becomes a failure message, showing what the view did
        // instead of downloading.
        for (const std::string& line : trace)
            ADD_FAILURE() << "trace: " << line;
        return false;
    }

    testing::TempFolder m_downloads{"telvara-downloads"};
    fs::path folder;
    std::unique_ptr<DownloadWatch> watch;
    std::vector<DownloadOutcome> outcomes;
};

TEST_F(DownloadTest, ALinkToAFileSavesItUnderAFreeNameAndKeepsTheFileThatWasThere)
{
    {
        // The inner block closes the stream, so the user's file is written before the download
        // looks for a free name.
        std::ofstream existing(folder / "report.csv", std::ios::binary);
        existing << "the user's own report\n";
    }
    ASSERT_TRUE(Download("csv"));
    ASSERT_EQ(outcomes.back().result, DownloadOutcome::Result::Saved) << outcomes.back().reason;
    EXPECT_EQ(outcomes.back().name, "report (1).csv");
    EXPECT_EQ(outcomes.back().folder, folder.string());
    EXPECT_EQ(FileText(folder / "report (1).csv"), "day,close\n1,10.5\n");
    EXPECT_EQ(FileText(folder / "report.csv"), "the user's own report\n");

    // The page stays as it was: no error page, no navigation.
    RunFor(std::chrono::milliseconds(300));
    EXPECT_EQ(main->Browser().LocationUrl(), server.Url("/home.html"));
    EXPECT_FALSE(Traced(kNavigateErrorTrace));

    // report.csv and report (1).csv are both taken by now, so the next free name is report
    // (2).csv.
    ASSERT_TRUE(Download("csv"));
    EXPECT_EQ(outcomes.back().name, "report (2).csv");
    // data.bin clashes with nothing in the folder and keeps its suggested name.
    ASSERT_TRUE(Download("bin"));
    EXPECT_EQ(outcomes.back().name, "data.bin");
    EXPECT_EQ(FileText(folder / "data.bin"), std::string("\x00\x01\x02", 3));
}

TEST_F(DownloadTest, ASuggestedNameCannotLeaveTheDownloadFolder)
{
    ASSERT_TRUE(Download("evil"));
    ASSERT_EQ(outcomes.back().result, DownloadOutcome::Result::Saved) << outcomes.back().reason;
    EXPECT_EQ(outcomes.back().name, "escaped.txt");
    EXPECT_EQ(FileText(folder / "escaped.txt"), "escaped");
    EXPECT_FALSE(fs::exists(folder.parent_path() / "escaped.txt"));
}

TEST_F(DownloadTest, AFolderThatTakesNoFileReportsAFailureAndKeepsThePage)
{
    // The folder is removed and a plain file takes its path, so no file can be saved there.
    fs::remove_all(folder);
    // A plain file where the folder should be: nothing can be saved there.
    std::ofstream(folder.string()) << "not a folder";
    // Download still returns true, because a failure also produces an outcome.
    ASSERT_TRUE(Download("csv"));
    EXPECT_EQ(outcomes.back().result, DownloadOutcome::Result::Failed);
    // The failed outcome still carries the suggested name.
    EXPECT_EQ(outcomes.back().name, "report.csv");
    EXPECT_FALSE(outcomes.back().reason.empty());
    EXPECT_EQ(FileText(folder), "not a folder");
    EXPECT_EQ(main->Browser().LocationUrl(), server.Url("/home.html"));
    // A directory is put back at the path, as SetUp left it.
    fs::remove(folder);
    fs::create_directory(folder);
}

} // namespace
} // namespace telvara::testing
