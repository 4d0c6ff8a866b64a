#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <memory>

namespace q7juce
{
/** Texts of the storage locations, indexed by provider kind (the settings
    file stores the location as one of these). */
inline constexpr std::array<const char*, 4> storageLocationNames{"Local", "iCloud", "Google Drive",
                                                                 "OneDrive"};

/** Records the user's choice of storage provider with a sign-in state and a
    one-line status. It does no storage work itself: local and iCloud storage
    are handled by the processor and the SoundFont library directly, and no
    provider object is registered for any kind, so any selection other than
    the current one ends in the error state. Message thread only. */
class Q7CloudManager
{
public:
    enum ProviderKind
    {
        local = 0,
        iCloud = 1,
        googleDrive = 2,
        oneDrive = 3
    };

    enum AuthState
    {
        notAuthenticated = 0,
        authenticating = 1,
        authenticated = 2,
        authError = 3
    };

    struct Status
    {
        int kind = local;
        int authState = notAuthenticated;
        juce::String statusText;
        bool signedIn = false;
        bool available = false;
        bool idle = true;
    };

    /** The account side of one storage kind; no kind has one here. */
    class Provider
    {
    public:
        virtual ~Provider() = default;
    };

    Q7CloudManager() = default;
    ~Q7CloudManager() = default;

    /** Selects a provider kind (the storage location; anything but 1, 2 or 3
        counts as local). Selecting the current kind outside the error state
        changes nothing. */
    void selectProvider(int kind);
    /** Recomputes the status for the selected kind. */
    void updateStatus();

    const Status& getStatus() const noexcept { return status; }

private:
    Status status;
    std::array<std::unique_ptr<Provider>, 4> providers;
};
} // namespace q7juce
