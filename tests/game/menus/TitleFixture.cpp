/*
 * Boots the game for a test, drives it step by step and reads back what it shows, traces and
 * stores. Each start takes the running game down, resets the services and forgets the open records
 * before it boots, so a setting can come back only through the records folder, which stays the
 * same for the whole test. The trace outlives a restart unless it is cleared.
 */
#include "tests/game/menus/TitleFixture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "engine/script/Script.h"
#include "engine/data/Scene.h"
#include "engine/layers/RegularLayer.h"
#include "game/GameClasses.h"
#include "platform/storage/StorageRecord.h"
#include "platform/store/LocalStoreService.h"

namespace menutest {

using runtime::Dynamic;
using runtime::Ref;

void TitleFixture::SetUp() {
    platform::LocalStorage::setFolder(records.path());
    // Records opened by an earlier test are forgotten, so that this test reads its own folder.
    platform::LocalStorage::forgetOpenRecords();
    platform::LocalStoreService::switchOn(42);
    scripts::resetGameServicesForTesting();
    trace = std::make_unique<testsupport::TraceCapture>();
}

void TitleFixture::TearDown() {
    // MENU_TEST_TRACE=1 shows what a failed test traced.
    if (HasFailure() && std::getenv("MENU_TEST_TRACE"))
        for (const std::string& l : trace->lines()) std::fprintf(stderr, "  | %s\n", l.c_str());
    // The game goes first, while the services, the store and the folder it runs on still stand;
    // the trace goes last.
    game.reset();
    scripts::resetGameServicesForTesting();
    platform::LocalStoreService::switchOff();
    platform::LocalStorage::forgetOpenRecords();
    platform::LocalStorage::setFolder({});
    trace.reset();
}

bool TitleFixture::start(std::optional<std::int32_t> scene, bool withGL) {
    // Without this the assignment below would build the new game while the old one still existed.
    game.reset();
    scripts::resetGameServicesForTesting();
    platform::LocalStorage::forgetOpenRecords();
    game = std::make_unique<testsupport::GameBoot>();
    if (screen) {
        game->screen = *screen;
        game->windowAtScreenSize = true;
    }
    const std::string why = game->start(scene, withGL, testsupport::EngineHarness::gameData());
    if (!why.empty()) {
        ADD_FAILURE() << why;
        return false;
    }
    return true;
}

bool TitleFixture::startToTitle() {
    if (!start()) return false;
    // 5 s of logo, then the title's 1 s fade-in.
    if (!runUntil(700, [&] { return sceneID() == kTitleScene && !engine().isTransitioning(); })) {
        ADD_FAILURE() << "the title did not open";
        return false;
    }
    steps(5);
    return true;
}

bool TitleFixture::restartToTitle() {
    // The trace is kept by start(), so it is cleared here for later counts to cover the new run
    // alone.
    trace->clear();
    return startToTitle();
}

void TitleFixture::click(Point p, std::int64_t after) {
    game->harness.injectClick(p.x, p.y, now(), 2);
    steps(after);
}

void TitleFixture::tap(SDL_Keycode key, std::int64_t after) {
    game->harness.injectKey(key, now(), now() + 3);
    // The release is due three steps from now; at least four are run so the key is up on return,
    // even with a smaller `after`.
    steps(std::max<std::int64_t>(after, 4));
}

std::int32_t TitleFixture::sceneID() {
    auto scene = runtime::cast<quarvel::Scene>(engine().scene);
    return scene ? scene->ID : -1;
}

Ref<quarvel::SoundChannel> TitleFixture::channel(std::int32_t n) {
    return engine().channels ? engine().channels->get(n).as<quarvel::SoundChannel>() : nullptr;
}

double TitleFixture::layerAlpha(const char* name) {
    Ref<quarvel::RegularLayer> l = quarvel::Script::getLayer(1, name);
    // A hidden layer has alpha 0, so -1 keeps a missing layer from passing as a hidden one.
    return l ? l->alpha() : -1;
}

Dynamic TitleFixture::buttonValue(std::int32_t aid, const char* field) {
    Ref<quarvel::Actor> a = actor(aid);
    return a ? a->getValue("ScreenButton", field) : Dynamic();
}

std::string TitleFixture::shown(std::int32_t aid) {
    Ref<quarvel::Actor> a = actor(aid);
    return a ? a->getAnimation() : std::string();
}

int TitleFixture::count(const std::string& message) const {
    auto m = trace->messages();
    return static_cast<int>(std::count(m.begin(), m.end(), message));
}

std::filesystem::path TitleFixture::recordFile(const std::string& name) const {
    return records.path() / platform::LocalStorage::fileNameFor(name);
}

Ref<runtime::Map> TitleFixture::storedRecord(const std::string& name) const {
    // Read from the file itself and not through LocalStorage, so a change held only in memory does
    // not show.
    std::ifstream in(recordFile(name), std::ios::binary);
    if (!in) return nullptr;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return platform::decodeRecordData(text);
}

}  // namespace menutest
