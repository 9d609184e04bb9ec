/*
 * Puts a document on the runtime's stage from a set of launch options. The art library comes from
 * the caller or is read from disk, is handed to the runtime, and then either one named clip or the
 * whole game starts on it. Up to that last step, the first failure returns null with its reason in
 * the error string. The search for the asset folder stands apart and accepts a folder only if it
 * has an art subfolder.
 */
#include "launch.h"

#include <sys/stat.h>

#include "engine/library.h"
#include "engine/library_io.h"
#include "engine/sound_file.h"

namespace app {
namespace {

// A plain clip of the art as the whole document, for runtime fixtures.
class FixtureView : public game::GameView {
public:
    explicit FixtureView(std::shared_ptr<eng::Clip> doc) : doc_(std::move(doc)) {}
    game::ScreenKind shown() const override { return game::ScreenKind::None; }
    eng::ObjectPtr document() const override { return doc_; }
    eng::ObjectPtr screen() const override { return nullptr; }
    eng::ObjectPtr level() const override { return nullptr; }
    eng::ObjectPtr pauseOverlay() const override { return nullptr; }
    bool pauseShown() const override { return false; }
    void describeState(eng::Json& out) const override { out.set("level", nullptr); }
    void describePorting(eng::Json& out) const override { out.set("fields", eng::Json::object()); }
    std::string portingStatus() const override { return ""; }
    game::SoundController* soundController() const override { return nullptr; }

private:
    std::shared_ptr<eng::Clip> doc_;
};

bool isDir(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The art's description alone; its atlases keep their sizes and have no pixels.
std::shared_ptr<eng::Library> loadDescription(const std::string& dir, std::string& error) {
    const std::string path = dir + "/" + eng::kLibraryFile;
    std::vector<uint8_t> bytes;
    if (!eng::readFileBytes(path, bytes, error)) return nullptr;
    auto library = std::make_shared<eng::Library>();
    if (!eng::parseLibrary(bytes.data(), bytes.size(), *library, error)) {
        error = path + ": " + error;
        return nullptr;
    }
    return library;
}

}  // namespace

std::unique_ptr<game::GameView> launch(eng::Runtime& runtime, const LaunchOptions& options, std::string& error) {
    // Registration comes before the library is set, and a fixture run skips it, so its clip plays
    // without the game bound to the runtime.
    if (options.documentClass.empty()) game::registerGame(runtime);
    std::string artDir = options.assetDir + "/art";
    std::shared_ptr<eng::Library> library = options.library;
    if (!library && options.atlasesLater) library = loadDescription(artDir, error);
    else if (!library)
        library = options.deferAtlases ? eng::loadLibraryDeferred(artDir, error) : eng::loadLibrary(artDir, error);
    if (!library) return nullptr;
    if (!runtime.setLibrary(library, error)) return nullptr;
    if (!options.documentClass.empty()) {
        // Looked up before makeClip, so a mistyped class ends in a readable reason with the stage
        // still untouched.
        if (!runtime.library().findClass(options.documentClass)) {
            error = "no clip class " + options.documentClass + " in " + options.assetDir + "/art";
            return nullptr;
        }
        auto doc = runtime.makeClip(options.documentClass);
        doc->name = "root1";
        runtime.stage().addChild(doc);
        doc->enterFirstFrame();
        return std::make_unique<FixtureView>(doc);
    }
    return game::startGame(runtime);
}

std::string defaultAssetDir(const char* argv0) {
    std::string exe = argv0 ? argv0 : "";
    auto slash = exe.find_last_of('/');
    std::string dir = slash == std::string::npos ? "." : exe.substr(0, slash);
    // The first match wins. With argv0 "/opt/q/bin/quoby" the folder is "/opt/q/bin" and the
    // second try is "/opt/q/bin/../assets"; a bare "quoby" searches from the current directory.
    // With no match the first candidate is returned anyway, so the caller's error can name a path.
    for (const char* rel : {"/assets", "/../assets", "/../../assets", "/../share/quoby/assets"}) {
        std::string candidate = dir + rel;
        if (isDir(candidate + "/art")) return candidate;
    }
    return dir + "/assets";
}

}  // namespace app
