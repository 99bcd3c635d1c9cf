// The csconv tool: conversions, listings, direct settings and failing points.
#include <gtest/gtest.h>

#include "tests/main/test_support.h"

namespace {

std::string Csconv(const std::string& arguments, const std::string& input)
{
    testsupport::ScratchDir dir;
    testsupport::WriteBytes(dir / "in.txt", std::vector<unsigned char>(input.begin(), input.end()));
    std::string out;
    testsupport::RunCommand(
        std::string(MAPDESK_BIN_DIR) + "/csconv " + arguments + " < " + (dir / "in.txt").string() + " 2>&1",
        &out);
    return out;
}

TEST(Csconv, ConvertsByKeyBothWays)
{
    EXPECT_EQ(Csconv("EPSG3395", "3 0\n"), "333958.472380 0.000000\n");
    EXPECT_EQ(
        Csconv("-i -f %.6f EPSG3395", "333958.472380 0 rest of line\n"), "3.000000 0.000000 rest of line\n");
    EXPECT_EQ(Csconv("epsg4326", "12.5 -7.25\n"), "12.500000 -7.250000\n");
}

TEST(Csconv, FailingPointsPrintStarsAndTheRunGoesOn)
{
    EXPECT_EQ(Csconv("EPSG3395", "0 90\nnot numbers\n1 0\n"), "* *\n* *\n111319.490793 0.000000\n");
}

TEST(Csconv, DirectSettingsReachEveryFamily)
{
    EXPECT_EQ(Csconv("-p 'MERCATOR 0 0 0 0 0 0 1 EPSG7030'", "3 0\n"), "333958.472380 0.000000\n");
    EXPECT_EQ(Csconv("-p 'GEO 10 50 0 0 1 EPSG7030'", "12 51\n"), "2.000000 1.000000\n");
    EXPECT_EQ(Csconv("-p 'NOSUCH 0 0 0 0 1 EPSG7030'", "1 1\n"), "Unknown projection NOSUCH\n");
    EXPECT_NE(Csconv("-p 'MERCATOR 0 0'", "").find("-p needs"), std::string::npos);
}

TEST(Csconv, ListsAndErrors)
{
    const std::string systems = Csconv("-l", "");
    EXPECT_NE(systems.find("EPSG3857\tMERCATOR\tWGS 84 / Pseudo-Mercator\n"), std::string::npos);
    EXPECT_NE(systems.find("ESRI54003\tMILLER\t"), std::string::npos);
    const std::string table = Csconv("-P", "");
    EXPECT_EQ(table.rfind("GEO\t", 0), 0u);
    EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 30);
    EXPECT_EQ(Csconv("EPSG1", ""), "csconv: cannot create the coordinate system EPSG1\n");
    EXPECT_EQ(Csconv("1BAD", ""), "Invalid key 1BAD\ncsconv: cannot create the coordinate system 1BAD\n");
    EXPECT_NE(Csconv("-f %s EPSG3395", "").find("-f takes one number format"), std::string::npos);
    EXPECT_NE(Csconv("", "").find("usage:"), std::string::npos);
}

} // namespace
