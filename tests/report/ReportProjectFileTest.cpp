/*
 * Checks how report projects are read from XML, written back and refused. Most tests start from
 * kGood, a complete valid project, and use Replace to change one detail, so a failure points at
 * that detail. Parse works on bytes and Read on a file; both answer with a code and put the reason
 * into detail. Reading does not look for images: that happens in ReportPaginator::Start, which two
 * of the tests therefore call on the project they have read.
 */
#include "report/ReportCodes.h"
#include "report/ReportPaginator.h"
#include "report/ReportProjectFile.h"

#include "TempDir.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <wx/filename.h>
#include <wx/image.h>

namespace {

// The tests edit this text by exact match, so its spelling and order count. For instance,
// height="5"> with its closing bracket meets the table line and not the footer text, whose height
// is also 5, and version="1" passes over the version="1.0" of the first line.
const std::string kGood = R"(<?xml version="1.0" encoding="UTF-8"?>
<report version="1">
  <page width="210" height="297" margin-left="20" margin-top="15" margin-right="15" margin-bottom="15"/>
  <header height="20" first-height="60">
    <text x="0" y="0" width="100" height="8" size="14" bold="1">Kalibrierprotokoll {Cdt1.SerNo}</text>
    <line x="0" y="10" width="175" height="0" line-width="0.5"/>
    <rect x="0" y="12" width="80" height="30" fill="#F0F0F0" pages="first"/>
  </header>
  <footer height="10">
    <text x="0" y="2" width="175" height="5" size="8" align="right">Seite {Page} von {Pages}</text>
  </footer>
  <table size="8" header-height="6" grid-width="0.2">
    <column width="20" align="right">Soll</column>
    <column width="30">Ist</column>
    <line name="Punkt" condition="DataType == 0" height="5">
      <cell>{Cfg.RH}</cell>
      <cell>{Mes.NimboRH;%.2f}</cell>
    </line>
  </table>
  <after height="40">
    <chart x="0" y="2" width="120" height="35" series="DataType == 0" x-value="Cfg.RH" y-value="Mes.DeviationRH" band="Cfg.MaxDeviationRH" x-label="Soll" y-label="Abw.">Abweichung</chart>
  </after>
</report>
)";

std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    // Replaces the first occurrence only. A text that is not found fails the test and comes back
    // unchanged; without the check below, replace would throw for npos. The caller's string stays
    // as it was, since text is a copy.
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

TEST(ReportProjectFileTest, AGoodFileReadsAndWritesBackUnchanged)
{
    ReportProject project;
    wxString detail;
    ASSERT_EQ(ReportProjectFile::Parse(kGood, project, detail), ReportCodes::Ok) << detail;
    EXPECT_EQ(project.header.firstHeight, 60);
    ASSERT_EQ(project.header.objects.size(), 3u);
    EXPECT_EQ(project.header.objects[0].text, "Kalibrierprotokoll {Cdt1.SerNo}");
    EXPECT_TRUE(project.header.objects[0].bold);
    EXPECT_EQ(project.header.objects[2].pages, ReportObject::Pages::First);
    EXPECT_EQ(project.footer.objects[0].align, ReportObject::Align::Right);
    ASSERT_TRUE(project.table);
    ASSERT_EQ(project.table->columns.size(), 2u);
    EXPECT_EQ(project.table->lines[0].cells[1], "{Mes.NimboRH;%.2f}");
    EXPECT_EQ(project.after.objects[0].kind, ReportObject::Kind::Chart);
    EXPECT_EQ(project.after.objects[0].band, "Cfg.MaxDeviationRH");

    ReportProject again;
    // Compares the projects and not the XML, so Format is free to lay out or order the text
    // differently from kGood.
    ASSERT_EQ(ReportProjectFile::Parse(ReportProjectFile::Format(project), again, detail), ReportCodes::Ok)
        << detail;
    EXPECT_EQ(again, project);
}

// Values an object's kind does not use, and sizes finer than six digits,
// survive a save as well.
TEST(ReportProjectFileTest, WhatWasReadIsWrittenBackWhateverTheKind)
{
    // The text has a line width, and the line has a font size, bold, an alignment and a text of
    // its own. Written with six digits, 0.123456789 would come back as 0.123457 and the projects
    // would differ.
    const std::string file = R"(<?xml version="1.0" encoding="UTF-8"?>
<report version="1">
  <page width="210" height="297" margin-left="20" margin-top="12" margin-right="15" margin-bottom="12"/>
  <header height="16">
    <text x="0.123456789" y="0" width="40" height="6" line-width="0.2">A</text>
    <line x="0" y="0" width="40" height="0" size="14" bold="1" align="right">B</line>
  </header>
  <footer height="10"/>
</report>
)";
    ReportProject project;
    wxString detail;
    ASSERT_EQ(ReportProjectFile::Parse(file, project, detail), ReportCodes::Ok) << detail;
    ReportProject again;
    ASSERT_EQ(ReportProjectFile::Parse(ReportProjectFile::Format(project), again, detail), ReportCodes::Ok)
        << detail;
    EXPECT_EQ(again, project) << ReportProjectFile::Format(project);
}

// One broken file: a name for the failure message, the bytes, the code expected and a piece of
// text the reason must contain.
struct BadCase
{
    const char* name;
    std::string bytes;
    int code;
    const char* detail;
};

TEST(ReportProjectFileTest, BadFilesGiveACodeAndWhatIsWrong)
{
    // The sizes are chosen against kGood's page. Its height of 297 less two margins of 15 leaves
    // 267 mm, which a first header of 270 more than fills. Its width of 210 less 20 and 15 leaves
    // 175 mm: a column of 160 fits that alone, but not beside its neighbour of 20. The unknown
    // area has both its tags renamed, so the XML stays well formed and the name is what gets
    // refused.
    const BadCase cases[] = {
        {"empty", "", ReportCodes::BadProject, "empty"},
        {"blank", " \n\t\n", ReportCodes::BadProject, "empty"},
        {"truncated", kGood.substr(0, kGood.size() / 2), ReportCodes::BadProject, "truncated"},
        {"not XML", "FormatVersion=1\n[Head]\n", ReportCodes::BadProject, "truncated"},
        {"other root", "<project version=\"1\"/>", ReportCodes::BadProject, "<project>"},
        {"no version", "<report/>", ReportCodes::BadProject, "version"},
        {"newer version", Replace(kGood, "version=\"1\"", "version=\"2\""), ReportCodes::NewerProjectVersion,
         "version 2"},
        {"unknown object", Replace(kGood, "<line x=\"0\"", "<circle x=\"0\""), ReportCodes::BadProject, "<circle>"},
        {"unknown area", Replace(Replace(kGood, "<after ", "<before "), "</after>", "</before>"),
         ReportCodes::BadProject, "<before>"},
        {"not a number", Replace(kGood, "size=\"14\"", "size=\"big\""), ReportCodes::BadProject, "big"},
        {"bad colour", Replace(kGood, "#F0F0F0", "grey"), ReportCodes::BadProject, "colour"},
        {"negative margin", Replace(kGood, "margin-left=\"20\"", "margin-left=\"-5\""), ReportCodes::SizeOutOfRange,
         "negative"},
        {"margins fill the page", Replace(kGood, "margin-left=\"20\"", "margin-left=\"200\""),
         ReportCodes::SizeOutOfRange, "no room"},
        {"huge page", Replace(kGood, "width=\"210\"", "width=\"1e300\""), ReportCodes::SizeOutOfRange, "page size"},
        {"column wider than the page", Replace(kGood, "<column width=\"30\"", "<column width=\"400\""),
         ReportCodes::SizeOutOfRange, "wide"},
        {"columns together too wide", Replace(kGood, "<column width=\"30\"", "<column width=\"160\""),
         ReportCodes::SizeOutOfRange, "together"},
        {"line taller than a page", Replace(kGood, "height=\"5\">", "height=\"500\">"), ReportCodes::SizeOutOfRange,
         "tall"},
        {"zero line height", Replace(kGood, "height=\"5\">", "height=\"0\">"), ReportCodes::SizeOutOfRange, "tall"},
        {"header fills the page", Replace(kGood, "first-height=\"60\"", "first-height=\"270\""),
         ReportCodes::SizeOutOfRange, "no room"},
        {"object outside the page", Replace(kGood, "width=\"120\"", "width=\"900\""), ReportCodes::SizeOutOfRange,
         "outside"},
        {"zero font size", Replace(kGood, "size=\"14\"", "size=\"0\""), ReportCodes::SizeOutOfRange, "font size"},
    };
    for (const BadCase& c : cases) {
        // Both are new for each case, so a reason left by the case before cannot satisfy the
        // check.
        ReportProject project;
        wxString detail;
        EXPECT_EQ(ReportProjectFile::Parse(c.bytes, project, detail), c.code) << c.name << ": " << detail;
        EXPECT_NE(detail.Find(c.detail), wxNOT_FOUND) << c.name << ": " << detail;
    }
}

TEST(ReportProjectFileTest, AMissingFileIsNotFoundAndAMissingImageStopsPrinting)
{
    TempDir dir;
    ReportProject project;
    wxString detail;
    EXPECT_EQ(ReportProjectFile::Read(dir.File("none.lst"), project, detail), ReportCodes::ProjectNotFound);

    ASSERT_TRUE(WriteBytes(dir.File("logo.lst"),
                           Replace(kGood, "<line x=\"0\" y=\"10\" width=\"175\" height=\"0\" line-width=\"0.5\"/>",
                                   "<image x=\"0\" y=\"10\" width=\"30\" height=\"20\" file=\"logo.png\"/>")));
    // The picture does not exist, and reading succeeds all the same.
    ASSERT_EQ(ReportProjectFile::Read(dir.File("logo.lst"), project, detail), ReportCodes::Ok) << detail;
    ReportValues variables;
    ReportValues fields(&variables);
    ReportPaginator paginator(variables, fields);
    // None of the names kGood uses is defined here, yet the answer expected is ImageNotFound: a
    // lacking image is reported ahead of unknown names.
    EXPECT_EQ(paginator.Start(project, dir.Path()), ReportCodes::ImageNotFound);
    EXPECT_NE(paginator.GetError().Find("logo.png"), wxNOT_FOUND) << paginator.GetError();
}

TEST(ReportProjectFileTest, WritingReplacesTheFile)
{
    TempDir dir;
    ReportProject project;
    wxString detail;
    ASSERT_EQ(ReportProjectFile::Parse(kGood, project, detail), ReportCodes::Ok);
    // XML does not allow a bare < or & in text, so the title comes back equal only if Write
    // escapes it and Read undoes that.
    project.table->columns[0].title = "Sollwert <%RH> & \"mehr\"";
    ASSERT_TRUE(ReportProjectFile::Write(dir.File("p.lst"), project));
    ReportProject read;
    ASSERT_EQ(ReportProjectFile::Read(dir.File("p.lst"), read, detail), ReportCodes::Ok) << detail;
    EXPECT_EQ(read, project);
}

TEST(ReportProjectFileTest, ImagesAreTakenOnlyFromTheProjectsFolderAndBelow)
{
    // The pictures are made here before any paginator registers the formats.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    TempDir dir;
    // The project's folder is forms. One picture lies below it in sub, the other beside it in the
    // folder above.
    ASSERT_TRUE(wxFileName::Mkdir(dir.File("forms/sub"), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    wxImage image(4, 4);
    for (const char* name : {"secret.png", "forms/sub/logo.png"})
        ASSERT_TRUE(image.SaveFile(dir.File(name), wxBITMAP_TYPE_PNG));
    // The link's own path lies inside forms while the picture it leads to does not, so comparing
    // paths as text would accept it.
    ASSERT_EQ(symlink(dir.File("secret.png").fn_str(), dir.File("forms/link.png").fn_str()), 0);
    // What counts is where a path ends up, not how it is written: the second one contains .. and
    // stays inside, so it is accepted. An absolute path to the outer picture is refused like the
    // relative ones.
    const std::pair<wxString, int> cases[] = {
        {"sub/logo.png", ReportCodes::Ok},
        {"./sub/../sub/logo.png", ReportCodes::Ok},
        {"../secret.png", ReportCodes::ImageNotFound},
        {"sub/../../secret.png", ReportCodes::ImageNotFound},
        {dir.File("secret.png"), ReportCodes::ImageNotFound},
        {"link.png", ReportCodes::ImageNotFound},
    };
    for (const auto& [file, expected] : cases) {
        ReportProject project;
        wxString detail;
        ASSERT_EQ(ReportProjectFile::Parse(Replace(kGood, "<line x=\"0\" y=\"10\" width=\"175\" height=\"0\" line-width=\"0.5\"/>",
                                                   "<image x=\"0\" y=\"10\" width=\"30\" height=\"20\" file=\"" +
                                                       file.utf8_string() + "\"/>"),
                                           project, detail),
                  ReportCodes::Ok)
            << detail;
        ReportValues variables;
        ReportValues fields(&variables);
        // Start has to get past the expressions to answer Ok, so the names kGood uses must be
        // known. Page and Pages come from the paginator.
        for (const char* name : {"Cdt1.SerNo", "DataType", "Cfg.RH", "Mes.NimboRH", "Mes.DeviationRH", "Cfg.MaxDeviationRH"})
            variables.Define(name, "");
        ReportPaginator paginator(variables, fields);
        EXPECT_EQ(paginator.Start(project, dir.File("forms")), expected) << file << ": " << paginator.GetError();
    }
}

TEST(ReportProjectFileTest, ATooLargeOrTooDeepFileIsRefusedBeforeItIsParsed)
{
    TempDir dir;
    // The replacement alone is 1024 KiB, and the rest of kGood takes the file over the limit.
    const std::string large = Replace(kGood, "Kalibrierprotokoll", std::string(1024 * 1024, 'K'));
    const std::string deep = Replace(kGood, "<after height=\"40\">",
                                     "<after height=\"40\">" + [] {
                                         // 300000 tags of three bytes make 900000 bytes, which
                                         // stays below the 1048576 of the size limit. The depth is
                                         // therefore what the file is refused for.
                                         std::string nested;
                                         for (int level = 0; level < 300000; ++level)
                                             nested += "<a>";
                                         return nested;
                                     }());
    // Tags inside an XML comment are not elements, so this file has to parse just as kGood does.
    const std::string fine = Replace(kGood, "<after height=\"40\">", "<after height=\"40\"><!-- <a><a><a> -->");
    const std::pair<std::string, const char*> cases[] = {
        {large, "larger than 1024 KiB"},
        {deep, "nested deeper than 32 levels"},
    };
    for (const auto& [bytes, reason] : cases) {
        ASSERT_TRUE(WriteBytes(dir.File("p.lst"), bytes));
        ReportProject project;
        wxString detail;
        EXPECT_EQ(ReportProjectFile::Read(dir.File("p.lst"), project, detail), ReportCodes::BadProject);
        EXPECT_NE(detail.Find(reason), wxNOT_FOUND) << detail;
        // Parse is given the same bytes directly, as the limits have to hold for callers that do
        // not go through Read.
        EXPECT_EQ(ReportProjectFile::Parse(bytes, project, detail), ReportCodes::BadProject);
    }
    ReportProject project;
    wxString detail;
    EXPECT_EQ(ReportProjectFile::Parse(fine, project, detail), ReportCodes::Ok) << detail;
}

} // namespace
