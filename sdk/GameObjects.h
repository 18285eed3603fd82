#pragma once
// Handles to game objects. A handle is the address of a host-side object (0 when there is none);
// the game object behind a non-null address implements GameObjectBackend.
#include <cstddef>
#include <cstdint>
#include <string>

#include "sdk/SdkExport.h"

// A car's controls for one input tick: seven axes, then the flags word.
struct ControllerInput {
    float Throttle = 0.0f;
    float Steer = 0.0f;
    float Pitch = 0.0f;
    float Yaw = 0.0f;
    float Roll = 0.0f;
    float DodgeForward = 0.0f;
    float DodgeStrafe = 0.0f;
    std::uint32_t flags = 0;  // see the masks below

    static constexpr std::uint32_t kHandbrake = 0x1;
    static constexpr std::uint32_t kJump = 0x2;
    static constexpr std::uint32_t kActivateBoost = 0x4;
    static constexpr std::uint32_t kHoldingBoost = 0x8;  // set while the player holds boost
};
static_assert(sizeof(ControllerInput) == 32);
// The host reads boost as bit three of the word after the seven axes.
static_assert(offsetof(ControllerInput, flags) == 28);
static_assert(ControllerInput::kHoldingBoost == 0x8);

// A text of the game's own string type.
class UnrealStringWrapper {
public:
    explicit UnrealStringWrapper(std::string text = {}) : text_(std::move(text)) {}
    std::string ToString() const { return text_; }

private:
    std::string text_;
};

// What a host-side game object implements; each kind of object answers what it is asked for.
class HOSTSDK_CLASS GameObjectBackend {
public:
    virtual int GetRoundNum() = 0;                  // the server: zero-based shot index
    virtual int GetTotalRounds() = 0;               // the training editor: shots in the pack
    virtual std::string GetTrainingFileName() = 0;  // the training editor: the pack's file
    virtual ControllerInput GetInput() = 0;         // a car: its current controls

protected:
    ~GameObjectBackend() = default;
};

// Base of every game object handle.
class ActorWrapper {
public:
    explicit ActorWrapper(std::uintptr_t address = 0) : memory_address(address) {}
    bool IsNull() const { return memory_address == 0; }  // false when the object exists

    std::uintptr_t memory_address;

protected:
    GameObjectBackend* object() const {
        return reinterpret_cast<GameObjectBackend*>(memory_address);
    }
};

// The current game state.
class ServerWrapper : public ActorWrapper {
public:
    using ActorWrapper::ActorWrapper;
    int GetRoundNum() { return object()->GetRoundNum(); }  // zero-based index of the shot played
};

// The game state seen as the custom-training editor; made from the game state's address.
class TrainingEditorWrapper : public ServerWrapper {
public:
    using ServerWrapper::ServerWrapper;
    int GetTotalRounds() { return object()->GetTotalRounds(); }  // shots in the pack
    UnrealStringWrapper GetTrainingFileName() {
        return UnrealStringWrapper(object()->GetTrainingFileName());
    }
};

// The player's car.
class CarWrapper : public ActorWrapper {
public:
    using ActorWrapper::ActorWrapper;
    ControllerInput GetInput() { return object()->GetInput(); }  // returned by value
};
