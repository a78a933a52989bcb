/*
 * Produces small test clips by running ffmpeg through the shell and keeps them in the temporary
 * folder for later runs. A clip's name selects its encoder arguments from a table, name and
 * arguments together are hashed into the cached file's name, and an encode runs only when that
 * file is absent. An unknown name, absent tools, a failed encode or a failed rename gives an empty
 * path.
 */
#include "VideoFixtures.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <unistd.h>

namespace VideoFixtures {
namespace {

namespace fs = std::filesystem;

const std::map<std::string, std::string>& commands()
{
    static const std::map<std::string, std::string> table = {
        {"both.mp4", "-f lavfi -i testsrc=size=64x48:rate=25:duration=1 "
                     "-f lavfi -i sine=frequency=440:sample_rate=22050:duration=1 "
                     "-c:v mpeg4 -pix_fmt yuv420p -c:a aac -shortest"},
        {"picture.avi", "-f lavfi -i testsrc=size=64x48:rate=25:duration=1 -c:v mpeg4 -pix_fmt yuv420p"},
        {"tone.mp4", "-f lavfi -i sine=frequency=440:sample_rate=22050:duration=1 -c:a aac"},
        {"both.wmv", "-f lavfi -i testsrc=size=64x48:rate=25:duration=1 "
                     "-f lavfi -i sine=frequency=440:sample_rate=22050:duration=1 -c:v wmv2 -c:a wmav2"},
        {"both.mpg", "-f lavfi -i testsrc=size=64x48:rate=25:duration=1 "
                     "-f lavfi -i sine=frequency=440:sample_rate=44100:duration=1 -c:v mpeg1video -c:a mp2"},
        {"split-mjpeg.avi", "-f lavfi -i color=c=red:s=64x24:r=25:d=0.4,pad=64:48:0:0:blue -c:v mjpeg -pix_fmt yuvj420p"},
        {"split-raw.avi", "-f lavfi -i color=c=red:s=64x24:r=25:d=0.4,pad=64:48:0:0:blue -c:v rawvideo -pix_fmt bgr24"},
        {"split-mpeg4.mp4", "-f lavfi -i color=c=red:s=64x24:r=25:d=0.4,pad=64:48:0:0:blue -c:v mpeg4 -pix_fmt yuv420p"},
        {"fast.avi", "-f lavfi -i testsrc=size=32x24:rate=400:duration=0.2 -c:v mpeg4 -pix_fmt yuv420p"},
        {"big.avi", "-f lavfi -i color=c=green:s=2048x2048:r=100:d=0.1 -c:v mjpeg -pix_fmt yuvj420p"},
        {"huge.avi", "-f lavfi -i color=c=green:s=4200x4200:r=25:d=0.08 -c:v mjpeg -pix_fmt yuvj420p"},
    };
    return table;
}

bool run(const std::string& command)
{
    // Zero means that the shell started and the command itself succeeded; a tool that is not found
    // makes the shell return a nonzero status, so it counts as a failure here.
    return std::system(command.c_str()) == 0;
}

}  // namespace

bool haveTools()
{
    // The static runs both probes once per process, however many clips are asked for; when ffmpeg
    // fails, ffprobe is not tried.
    static const bool present = run("ffmpeg -version >/dev/null 2>&1") && run("ffprobe -version >/dev/null 2>&1");
    return present;
}

fs::path clip(const std::string& name)
{
    const auto entry = commands().find(name);
    // The table is checked first, so an unknown name returns without starting a process.
    if (entry == commands().end() || !haveTools())
        return {};
    // Because the arguments are part of the key, changing a table entry leads to a new file name
    // instead of picking up the clip cached for the old arguments.
    const std::size_t key = std::hash<std::string>{}(name + "|" + entry->second);
    const fs::path folder = fs::temp_directory_path() / "veskara-video-fixtures";
    const fs::path target = folder / (std::to_string(key) + "-" + name);
    std::error_code error;
    if (fs::is_regular_file(target, error))
        return target;
    fs::create_directories(folder, error);
    // Made under a name of this process and renamed into place, so that
    // test processes running side by side never see half a file.
    const fs::path partial = folder / (std::to_string(::getpid()) + "-partial-" + name);
    // The container is chosen from the ending, with avi for whatever is not mp4, wmv or mpg:
    // "fast.avi" falls through to the last case. The -y lets ffmpeg overwrite a partial file left
    // under the same process id.
    const std::string command = "ffmpeg -nostdin -v error -y " + entry->second + " -f " +
                                (name.ends_with(".mp4")   ? std::string("mp4")
                                 : name.ends_with(".wmv") ? std::string("asf")
                                 : name.ends_with(".mpg") ? std::string("mpeg")
                                                          : std::string("avi")) +
                                " '" + partial.string() + "' >/dev/null 2>&1";
    if (!run(command))
        return {};
    // Both names are in one folder, so the rename stays within one file system and replaces a
    // target that another process finished first.
    fs::rename(partial, target, error);
    return error ? fs::path{} : target;
}

double probeDurationMs(const fs::path& file)
{
    const std::string command = "ffprobe -v error -show_entries format=duration -of default=noprint_wrappers=1:nokey=1 '" +
                                file.string() + "' 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return -1.0;
    char text[64] = {};
    const bool read = std::fgets(text, sizeof text, pipe) != nullptr;
    ::pclose(pipe);
    // ffprobe prints seconds, so "0.400000" becomes 400.0; no output at all gives -1.
    return read ? std::strtod(text, nullptr) * 1000.0 : -1.0;
}

}  // namespace VideoFixtures
