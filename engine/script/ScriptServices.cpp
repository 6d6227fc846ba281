// URL requests, the browser, images from URLs, the fixed answers of the
// outside-service statics and the native-event registrations of Script.
#include "engine/script/ScriptServices.h"

#include <cstdio>
#include <exception>

#include "engine/script/ScriptSupport.h"
#include "engine/script/Script.h"
#include "engine/script/ScriptCatalogue.h"
#include "engine/world/TimedTask.h"
#include "engine/event/EventMaster.h"
#include "engine/event/NativeListener.h"
#include "engine/event/URLEvent.h"
#include "engine/world/Actor.h"
#include "platform/display/BitmapData.h"
#include "platform/net/Browser.h"
#include "platform/net/ImageLoader.h"
#include "platform/net/URLLoader.h"
#include "platform/net/URLRequest.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Error.h"
#include "runtime/Trace.h"

#ifndef QUARVEL_SHARE_PAGE_ADDRESS
// The guard lets a build supply its own definition; this one applies just when none was given.
#define QUARVEL_SHARE_PAGE_ADDRESS ""
#endif

namespace quarvel {

using runtime::Array;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

namespace services {

namespace {
// The string is built on the first call, so it is ready even if another file's static initialiser
// asks for it. shareAddress and setShareAddress both go through here and so work on the same
// object.
std::string& shareAddressSetting() {
    static std::string address = QUARVEL_SHARE_PAGE_ADDRESS;
    return address;
}
}  // namespace

// This is a reference to the live setting, not a snapshot: after setShareAddress, a reference
// obtained earlier reads the new address.
const std::string& shareAddress() { return shareAddressSetting(); }
// The address is stored as given, without a check. simpleTweet reads the setting on each call, so
// a change takes effect with the next one.
void setShareAddress(std::string address) { shareAddressSetting() = std::move(address); }

// The cut position is found first, then the bytes before it are copied with escapes. The limit
// counts input bytes, so the result can be longer: one control byte may become four characters.
std::string traceSafe(const std::string& text, std::size_t limit) {
    std::size_t end = text.size();
    if (end > limit) {
        // At this point end is below text.size(), so text[end] is a valid byte. With "aé" (bytes
        // 61 C3 A9) and limit 2, text[2] is the continuation byte A9, so end steps back to 1 and
        // the whole é is dropped, giving "a ... (2 more bytes)".
        end = limit;
        // Back to the first byte of a UTF-8 sequence.
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    }
    std::string out;
    // The 16 spare bytes are just a reservation; the string still grows when the escapes need
    // more.
    out.reserve(end + 16);
    for (std::size_t i = 0; i < end; ++i) {
        // Where char is signed, bytes from 0x80 up would be negative and pass the c < 0x20 test.
        // As unsigned they reach the last branch, and UTF-8 text is copied unchanged.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == '\t') out += "\\t";
        else if (c < 0x20 || c == 0x7F) {
            // The escape takes four characters and a terminator, so 8 bytes are enough: 0x1B
            // becomes \x1B.
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    // True just when the text was cut. For 1500 ASCII bytes and a limit of 1024 the note says 476
    // more bytes.
    if (end < text.size()) out += " ... (" + std::to_string(text.size() - end) + " more bytes)";
    return out;
}

}  // namespace services

namespace {

// Script's own engine comes first and Engine::engine is the fallback. Both may be null, so the
// caller has to test the result.
Ref<Engine> servicesEngine() { return Script::engine ? Script::engine : Engine::engine; }

// One fixed line serves both an address that fails the web check and a request that throws while
// being started. It does not quote the address.
void traceRefusedURL() { QTRACE("Cannot open URL."); }

// A handler's failure is traced; the platform's delivery goes on.
void callURLHandler(const Dynamic& fn, const Dynamic& event) {
    // A null fn selects defaultURLHandler, so a script may leave out its handler and still get a
    // trace of the answer. Exceptions not derived from std::exception are not caught here.
    try {
        if (fn.isNull()) Script::defaultURLHandler(event);
        else fn({event});
    } catch (const std::exception& e) {
        QTRACE(e.what());
    }
}

// Sends the request; fn gets a URLEvent on completion.
Ref<platform::URLLoader> startLoad(const Ref<platform::URLRequest>& request, const Dynamic& fn) {
    // The loader receives the request at construction, so callers set the method and data
    // beforehand. COMPLETE is the one event that leads to fn; no listener for errors is added
    // here.
    auto loader = make<platform::URLLoader>(request);
    // The handler finds its loader through the event: the loader holds no
    // reference to itself.
    loader->addEventListener(platform::Event::COMPLETE, [fn](platform::Event& e) {
        // A target of another type gives null from the cast, and the event is then ignored without
        // calling fn.
        auto* l = dynamic_cast<platform::URLLoader*>(e.target);
        if (!l) return;
        // Data and status are read from the loader when the event arrives and handed to the script
        // in an event object of their own.
        callURLHandler(fn, Dynamic(make<URLEvent>(e.type, l->data, l->status)));
    });
    // postToURL keeps the loader for its delayed close, while visitURL ignores the result.
    return loader;
}


}  // namespace

// ---- native-event registration ----

namespace {
// Appends one entry to the engine's list. Without an engine or its list the registration is
// dropped silently, so it has to come after the engine is set up. Duplicates are not looked for:
// registering the same fn twice adds two entries.
void addNativeListener(std::int32_t metaType, std::int32_t type, const Dynamic& fn) {
    Ref<Engine> e = servicesEngine();
    if (!e || !e->nativeListeners) return;
    e->nativeListeners->push(Dynamic(make<NativeListener>(metaType, type, fn)));
}
}  // namespace

// This and the two registrations after it differ just in the metaType they choose; type and fn are
// passed on unchanged.
void Script::addMobileKeyboardListener(std::int32_t type, const Dynamic& fn) {
    addNativeListener(EventMaster::TYPE_KEYBOARD, type, fn);
}
void Script::addMobileAdListener(std::int32_t type, const Dynamic& fn) {
    addNativeListener(EventMaster::TYPE_ADS, type, fn);
}
void Script::addGameCenterListener(std::int32_t type, const Dynamic& fn) {
    addNativeListener(EventMaster::TYPE_GAMECENTER, type, fn);
}

// ---- URLs ----

void Script::defaultURLHandler(const Dynamic& event) {
    // What gets traced is the answer's data, not the address, found by reflection as
    // event.target.data. If the event or its target is not an object, data stays empty and the
    // line ends after its prefix. The default limit of traceSafe keeps a large answer from
    // flooding the trace.
    std::string data;
    if (event.isObject()) {
        Dynamic target = runtime::reflect::getField(event.objectValue(), "target");
        if (target.isObject()) data = runtime::reflect::getField(target.objectValue(), "data").toString();
    }
    QTRACE("Visited URL: " + services::traceSafe(data));
}

void Script::openURLInBrowser(const std::string& url) {
    // The check comes before the platform call, so an address that is not a web URL is never
    // handed to the browser. simpleTweet also passes through here and gets the same check.
    if (!platform::isWebUrl(url)) {
        traceRefusedURL();
        return;
    }
    platform::openURL(url);
}

void Script::visitURL(const std::string& url, const Dynamic& fn) {
    // A refused address ends the call here, and fn is not called to report it.
    if (!platform::isWebUrl(url)) {
        traceRefusedURL();
        return;
    }
    // This covers building and starting the request. Failures of fn itself are caught separately
    // in callURLHandler, because the answer may arrive after this method has returned.
    try {
        auto request = make<platform::URLRequest>(url);
        request->method = "GET";
        startLoad(request, fn);
    } catch (const std::exception&) {
        traceRefusedURL();
    }
}

void Script::postToURL(const std::string& url, const Dynamic& data, const Dynamic& fn) {
    if (!platform::isWebUrl(url)) {
        traceRefusedURL();
        return;
    }
    try {
        auto request = make<platform::URLRequest>(url);
        request->method = "POST";
        // Any value is first turned into text, which URLVariables then receives. With null,
        // request->data is left untouched and the POST goes out without variables from here.
        if (!data.isNull()) request->data = Dynamic(make<platform::URLVariables>(data.toString()));
        // The delayed task below captures this Ref, which keeps the loader alive at least until
        // its close has run.
        Ref<platform::URLLoader> loader = startLoad(request, fn);
        // Closing does not cancel the request: its answer still reaches fn.
        runLater(500, Dynamic(runtime::fn([loader](runtime::Args) {
                     loader->close();
                     return Dynamic();
                 })));
    } catch (const std::exception&) {
        traceRefusedURL();
    }
}

void Script::loadImageFromURL(const std::string& url, const Dynamic& onComplete) {
    if (!platform::isWebUrl(url)) {
        // Unlike the other URL statics this line quotes the address, so it is escaped and cut to
        // 256 bytes to keep the trace to one readable line.
        QTRACE("Cannot load an image from the URL " + services::traceSafe(url, 256));
        return;
    }
    // Both listeners are attached before load is called, so an event raised during load still
    // finds them.
    auto loader = make<platform::ImageLoader>();
    loader->addEventListener(platform::Event::COMPLETE, [onComplete](platform::Event& e) {
        auto* l = dynamic_cast<platform::ImageLoader*>(e.target);
        if (!l) return;
        Ref<platform::BitmapData> bitmap = platform::BitmapData::fromImage(l->image);
        try {
            // An exception from the script's handler is traced below instead of travelling up into
            // the platform's event delivery.
            onComplete({Dynamic(bitmap)});
        } catch (const std::exception& err) {
            QTRACE(err.what());
        }
    });
    // On failure onComplete is not called; the trace line is the only report. The address is
    // captured by value because this may run after loadImageFromURL has returned and its argument
    // is gone.
    loader->addEventListener(platform::IOErrorEvent::IO_ERROR, [url](platform::Event& e) {
        QTRACE("Cannot load an image from the URL " + services::traceSafe(url, 256) + ": " +
               static_cast<platform::IOErrorEvent&>(e).text);
    });
    loader->load(make<platform::URLRequest>(url));
}

// ---- outside services: web portals ----

void Script::simpleTweet(const std::string& message, const std::string& gameURL) {
    // A copy is taken because the trailing slashes are stripped below, and the setting itself must
    // stay as it was. A setting ending in "//" thus still gives a single slash before "home".
    std::string address = services::shareAddress();
    if (address.empty()) {
        QTRACE("simpleTweet: no share page address is set");
        return;
    }
    while (!address.empty() && address.back() == '/') address.pop_back();
    // Message and game address are joined with a space before encoding, so both form one status
    // value and a & in either does not start another query key.
    openURLInBrowser(address + "/home?status=" + platform::urlEncode(message + " " + gameURL));
}

// The calls with empty bodies ignore their arguments but are still registered by name, so a script
// that uses them runs on without effect.
void Script::newgroundsShowAd() {}
void Script::newgroundsSetMedalPosition(double, double) {}
void Script::newgroundsUnlockMedal(const std::string&) {}
void Script::newgroundsSubmitScore(const std::string&, double) {}
void Script::newgroundsShowScore(const std::string&) {}
void Script::newgroundsHelper(const Dynamic&) {}
void Script::kongregateInitAPI() {}
void Script::kongregateSubmitStat(const std::string&, double) {}
// The three answers agree with each other: a guest, named "Guest", with user id 0. Keep them
// consistent if one changes.
bool Script::kongregateIsGuest() { return true; }
std::string Script::kongregateGetUsername() { return "Guest"; }
std::int32_t Script::kongregateGetUserID() { return 0; }

// ---- outside services: game services, alerts, keyboard ----

void Script::initGooglePlayGames() {}
void Script::stopGooglePlayGames() {}
// The answer is false for every argument, so a script waiting for a connection event will not see
// one through this call.
bool Script::getGPGConnectionInfo(std::int32_t) { return false; }
void Script::showGPGAchievements() {}
void Script::showGPGLeaderboards() {}
void Script::showGPGLeaderboard(const std::string&) {}
void Script::showGPGQuests() {}
void Script::unlockGPGAchievement(const std::string&) {}
void Script::incrementGPGAchievement(const std::string&, std::int32_t) {}
void Script::submitGPGScore(const std::string&, std::int32_t) {}
void Script::updateGPGEvent(const std::string&, std::int32_t) {}
// Each call makes a new empty array rather than returning null, so a script can loop over it, and
// changes to one result do not show up in the next.
Ref<Array> Script::getCompletedGPGQuests() { return make<Array>(); }
void Script::gameCenterInitialize() {}
bool Script::gameCenterIsAuthenticated() { return false; }
// Name and id are the text "None", not null or empty. A script should ask
// gameCenterIsAuthenticated, which is false, rather than test these strings.
std::string Script::gameCenterGetPlayerName() { return "None"; }
std::string Script::gameCenterGetPlayerID() { return "None"; }
void Script::gameCenterShowLeaderboard(const std::string&) {}
void Script::gameCenterShowAchievements() {}
void Script::gameCenterSubmitScore(double, const std::string&) {}
void Script::gameCenterSubmitAchievement(const std::string&, double) {}
void Script::gameCenterResetAchievements() {}
void Script::gameCenterShowBanner(const std::string&, const std::string&) {}
// No window is opened and the call returns at once, so a script must not rely on the player having
// seen the text.
void Script::showAlert(const std::string&, const std::string&) {}
void Script::vibrate(double) {}
void Script::showKeyboard() {}
void Script::hideKeyboard() {}
void Script::setKeyboardText(const std::string&) {}
void Script::setIconBadgeNumber(std::int32_t) {}
std::string Script::gameURL() { return ""; }

// ---- by name ----

void describeURLStatics(ScriptClassBuilder& b) {
    // The strings are the names used for lookup, independent of the C++ names: renaming a method
    // leaves scripts working, changing a string does not.
    b.staticFunction("defaultURLHandler", &Script::defaultURLHandler)
        .staticFunction("openURLInBrowser", &Script::openURLInBrowser)
        .staticFunction("visitURL", &Script::visitURL)
        .staticFunction("postToURL", &Script::postToURL);
}

void describePortalStatics(ScriptClassBuilder& b) {
    b.staticFunction("simpleTweet", &Script::simpleTweet)
        .staticFunction("newgroundsShowAd", &Script::newgroundsShowAd)
        .staticFunction("newgroundsSetMedalPosition", &Script::newgroundsSetMedalPosition)
        .staticFunction("newgroundsUnlockMedal", &Script::newgroundsUnlockMedal)
        .staticFunction("newgroundsSubmitScore", &Script::newgroundsSubmitScore)
        .staticFunction("newgroundsShowScore", &Script::newgroundsShowScore)
        .staticFunction("newgroundsHelper", &Script::newgroundsHelper)
        .staticFunction("kongregateInitAPI", &Script::kongregateInitAPI)
        .staticFunction("kongregateSubmitStat", &Script::kongregateSubmitStat)
        .staticFunction("kongregateIsGuest", &Script::kongregateIsGuest)
        .staticFunction("kongregateGetUsername", &Script::kongregateGetUsername)
        .staticFunction("kongregateGetUserID", &Script::kongregateGetUserID);
}

// Methods without effect are listed too, since a lookup by name would otherwise not find them
// through this builder.
void describeGameServiceStatics(ScriptClassBuilder& b) {
    b.staticFunction("initGooglePlayGames", &Script::initGooglePlayGames)
        .staticFunction("stopGooglePlayGames", &Script::stopGooglePlayGames)
        .staticFunction("getGPGConnectionInfo", &Script::getGPGConnectionInfo)
        .staticFunction("showGPGAchievements", &Script::showGPGAchievements)
        .staticFunction("showGPGLeaderboards", &Script::showGPGLeaderboards)
        .staticFunction("showGPGLeaderboard", &Script::showGPGLeaderboard)
        .staticFunction("showGPGQuests", &Script::showGPGQuests)
        .staticFunction("unlockGPGAchievement", &Script::unlockGPGAchievement)
        .staticFunction("incrementGPGAchievement", &Script::incrementGPGAchievement)
        .staticFunction("submitGPGScore", &Script::submitGPGScore)
        .staticFunction("updateGPGEvent", &Script::updateGPGEvent)
        .staticFunction("getCompletedGPGQuests", &Script::getCompletedGPGQuests)
        .staticFunction("gameCenterInitialize", &Script::gameCenterInitialize)
        .staticFunction("gameCenterIsAuthenticated", &Script::gameCenterIsAuthenticated)
        .staticFunction("gameCenterGetPlayerName", &Script::gameCenterGetPlayerName)
        .staticFunction("gameCenterGetPlayerID", &Script::gameCenterGetPlayerID)
        .staticFunction("gameCenterShowLeaderboard", &Script::gameCenterShowLeaderboard)
        .staticFunction("gameCenterShowAchievements", &Script::gameCenterShowAchievements)
        .staticFunction("gameCenterSubmitScore", &Script::gameCenterSubmitScore)
        .staticFunction("gameCenterSubmitAchievement", &Script::gameCenterSubmitAchievement)
        .staticFunction("gameCenterResetAchievements", &Script::gameCenterResetAchievements)
        .staticFunction("gameCenterShowBanner", &Script::gameCenterShowBanner)
        .staticFunction("showAlert", &Script::showAlert)
        .staticFunction("vibrate", &Script::vibrate)
        .staticFunction("showKeyboard", &Script::showKeyboard)
        .staticFunction("hideKeyboard", &Script::hideKeyboard)
        .staticFunction("setKeyboardText", &Script::setKeyboardText)
        .staticFunction("setIconBadgeNumber", &Script::setIconBadgeNumber);
}

void describeGameURLStatic(ScriptClassBuilder& b) { b.staticFunction("gameURL", &Script::gameURL); }

}  // namespace quarvel
