#include "tests/main/test_support.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace testsupport {

std::filesystem::path Fixture(const std::string& relative)
{
    return std::filesystem::path(MAPDESK_FIXTURES) / relative;
}

ScratchDir::ScratchDir()
{
    std::filesystem::path base = std::filesystem::temp_directory_path();
    std::string pattern = (base / "mapdesk-test-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data()))
        throw std::runtime_error("cannot create a scratch folder");
    path_ = name.data();
}

ScratchDir::~ScratchDir()
{
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::vector<unsigned char> ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::filesystem::path& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

int RunCommand(const std::string& command, std::string* out)
{
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return -1;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        if (out)
            out->append(buffer, n);
    }
    int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool HaveProgram(const std::string& name)
{
    return RunCommand("command -v '" + name + "' >/dev/null 2>&1") == 0;
}

bool HavePythonModule(const std::string& module)
{
    return RunCommand(std::string(kSystemPython) + " -c 'import " + module + "' >/dev/null 2>&1") == 0;
}

bool OraclesRequired()
{
    const char* required = std::getenv("MAPDESK_REQUIRE_ORACLES");
    return required && std::string(required) == "1";
}

} // namespace testsupport
