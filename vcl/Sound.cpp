// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// The system beep a person hears: the desktop's sound theme, played by libcanberra through the
// sound server (PulseAudio or PipeWire), on X11 and on Wayland alike; the X bell where there
// is no sound server or no libcanberra. libcanberra is loaded when the first beep sounds, so
// that the layer needs neither its headers to build nor the library to run.
//
// Beeps are played one after the other on a thread of their own: opening the sound server's
// connection and waiting for a sound to end never hold up the caller (a clock's tick). A run
// of beeps (an alarm) sounds as a run, not as one loud sound; beeps beyond MaxWaiting are
// dropped rather than played long after the moment they belonged to.

#include "private/QtBackend.h"
#include <pendrax/vcl/Windows.h>

#include <QApplication>
#include <QMetaObject>

#include <dlfcn.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>

namespace pendrax {

namespace {

// The part of libcanberra's interface used here (canberra.h, version 0.30).
struct ca_context;
struct ca_proplist;
using ca_finish_callback_t = void (*)(ca_context*, std::uint32_t, int, void*);
struct TCanberra {
    int (*ContextCreate)(ca_context**) = nullptr;
    int (*ContextOpen)(ca_context*) = nullptr;
    int (*ContextChangeProps)(ca_context*, ca_proplist*) = nullptr;
    int (*ContextPlay)(ca_context*, std::uint32_t, ca_proplist*, ca_finish_callback_t, void*)
        = nullptr;
    int (*ProplistCreate)(ca_proplist**) = nullptr;
    int (*ProplistSets)(ca_proplist*, const char*, const char*) = nullptr;
    int (*ProplistDestroy)(ca_proplist*) = nullptr;

    bool Load()
    {
        void* Library = dlopen("libcanberra.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!Library) return false;
        const auto Get = [Library](auto& Function, const char* Name) {
            Function = reinterpret_cast<std::remove_reference_t<decltype(Function)>>(
                dlsym(Library, Name));
            return Function != nullptr;
        };
        return Get(ContextCreate, "ca_context_create") && Get(ContextOpen, "ca_context_open")
            && Get(ContextChangeProps, "ca_context_change_props_full")
            && Get(ContextPlay, "ca_context_play_full") && Get(ProplistCreate, "ca_proplist_create")
            && Get(ProplistSets, "ca_proplist_sets") && Get(ProplistDestroy, "ca_proplist_destroy");
    }
};

// The sound theme's event for a beep type.
const char* EventOf(UINT Type)
{
    switch (Type & 0xF0) {
    case MB_ICONHAND:
        return "dialog-error";
    case MB_ICONEXCLAMATION:
        return "dialog-warning";
    case MB_ICONQUESTION:
    case MB_ICONASTERISK:
        return "dialog-information";
    default:
        return "bell";
    }
}

void XBell()
{
    if (QCoreApplication* App = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            App, [] { QApplication::beep(); }, Qt::QueuedConnection);
}

class TSoundPlayer {
public:
    static TSoundPlayer& Instance()
    {
        // Never destroyed: its thread may be waiting when the program ends.
        static auto* Player = new TSoundPlayer;
        return *Player;
    }

    void Play(UINT Type)
    {
        std::lock_guard Lock(FMutex);
        if (FWaiting.size() >= MaxWaiting) return;
        FWaiting.push_back(EventOf(Type));
        if (!FThread.joinable()) {
            // Read here, on the application's thread.
            FName = QCoreApplication::instance() ? QCoreApplication::applicationName().toStdString()
                                                 : std::string("Pendrax");
            FThread = std::thread([this] { Run(); });
        }
        FWake.notify_one();
    }

private:
    static constexpr std::size_t MaxWaiting = 32;
    // The longest a sound is waited for before the next one starts.
    static constexpr auto MaxSoundLength = std::chrono::seconds(2);

    void Run()
    {
        const bool HaveServer = Open();
        for (;;) {
            const char* Event;
            {
                std::unique_lock Lock(FMutex);
                FWake.wait(Lock, [this] { return !FWaiting.empty(); });
                Event = FWaiting.front();
                FWaiting.pop_front();
            }
            if (!HaveServer || !PlayAndWait(Event)) XBell();
        }
    }

    bool Open()
    {
        if (!FApi.Load() || FApi.ContextCreate(&FContext) != 0) return false;
        ca_proplist* Props = nullptr;
        if (FApi.ProplistCreate(&Props) == 0) {
            FApi.ProplistSets(Props, "application.name", FName.c_str());
            FApi.ContextChangeProps(FContext, Props);
            FApi.ProplistDestroy(Props);
        }
        return FApi.ContextOpen(FContext) == 0;
    }

    // Plays the theme's Event and waits until it has ended; false when it could not be played.
    bool PlayAndWait(const char* Event)
    {
        ca_proplist* Props = nullptr;
        if (FApi.ProplistCreate(&Props) != 0) return false;
        FApi.ProplistSets(Props, "event.id", Event);
        FApi.ProplistSets(Props, "event.description", "Beep");
        {
            std::lock_guard Lock(FMutex);
            FPlaying = true;
        }
        const int Error = FApi.ContextPlay(FContext, 0, Props, &TSoundPlayer::Finished, this);
        FApi.ProplistDestroy(Props);
        std::unique_lock Lock(FMutex);
        if (Error != 0) {
            FPlaying = false;
            return false;
        }
        FWake.wait_for(Lock, MaxSoundLength, [this] { return !FPlaying; });
        FPlaying = false;
        return true;
    }

    static void Finished(ca_context*, std::uint32_t, int, void* Self)
    {
        auto* Player = static_cast<TSoundPlayer*>(Self);
        std::lock_guard Lock(Player->FMutex);
        Player->FPlaying = false;
        Player->FWake.notify_all();
    }

    TCanberra FApi;
    ca_context* FContext = nullptr;
    std::mutex FMutex;
    std::condition_variable FWake;
    std::deque<const char*> FWaiting;
    bool FPlaying = false;
    std::string FName;
    std::thread FThread;
};

} // namespace

void vcl_backend::PlaySystemSound(UINT Type)
{
    TSoundPlayer::Instance().Play(Type);
}

} // namespace pendrax
