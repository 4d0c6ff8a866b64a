-- The instrument's VST3 bundle in a real host: a headless ardour session on
-- the dummy backend puts it on a MIDI track, reads its parameters, plays a
-- note, selects a program, sets parameters (as automation and by the
-- instrument's SysEx message and by NRPN), plays breath as a wind controller
-- sends it, saves, reloads and checks that all came back.
--
--   ardour7-lua ardour-session.lua SESSION-FOLDER REPORT-FILE HELPERS
--
-- The session folder must not exist yet. Every finding goes to the report
-- file, one line each, flushed at once so that a crash still leaves what
-- went before; the runner compares it with ardour-session.expected. The
-- values the plug-in keeps are read back from the state that the host saves
-- in the session file.

local sessionFolder, reportPath = arg[1], arg[2]
local helpers = dofile(arg[3])
local decodeBase64, componentState = helpers.decodeBase64, helpers.componentState
local instrumentInsert, trackLevel, keyboardInto = helpers.instrumentInsert, helpers.trackLevel, helpers.keyboardInto
local send, waitMs = helpers.send, helpers.waitMs
local function findTrack()
    return helpers.findTrack("Synth")
end
local sessionName = "velmora"
local say, check = helpers.reporter(reportPath)

-- The flat parameter the session sets, and the value it sets it to.
local eqGain, eqGainMin, eqGainMax, eqGainValue = 123, -18, 18, 7
-- The one the instrument's own SysEx parameter message sets.
local eqHigh, eqHighValue = 122, -5
-- The one an NRPN sets, and the global another NRPN sets: breath from
-- channel pressure instead of controller 2.
local eqLow, eqLowValue = 121, 4
local breathControllerGlobal, channelPressure = 2, 96
-- The program selected through the client's program parameter.
local program = 5
-- Both sources' VCA envelope depth: at 0 their level is breath alone.
local vcaEgDepths = {24, 50}

--------------------------------------------------------------------------------
-- Reading the state the plug-in gave the host

-- What the instrument's saved state holds: the edit buffer's 124 parameters
-- and name, and the current program.
local function instrumentState(snapshot)
    local xml = ARDOUR.LuaAPI.file_get_contents(ARDOUR.LuaAPI.build_filename(sessionFolder, snapshot .. ".ardour"))
    local encoded = xml and xml:match("<vst3[^>]*>.-<chunk>([^<]*)</chunk>")
    if not encoded then
        return nil
    end
    local blob = componentState(decodeBase64(encoded))
    if not blob or blob:sub(1, 4) ~= "VLMP" or #blob < 218 then
        return nil
    end
    local parameters = {}
    for i = 0, 123 do
        parameters[i] = string.unpack("i1", blob, 11 + i)
    end
    -- The globals' chunk: tag, version and length, then each global as a
    -- 16-bit value.
    local globalsAt = 146 + 10
    return {
        parameters = parameters,
        breathController = string.unpack(">I2", blob, globalsAt + 2 * breathControllerGlobal),
        name = blob:sub(135, 144):match("^[^%z]*"),
        program = blob:byte(218),
    }
end

local function saveSnapshot(snapshot)
    Session:save_state(snapshot)
    return instrumentState(snapshot)
end

-- Saves the snapshot until the state it holds passes the test, for up to
-- 20 s: what the host set reaches the plug-in in the host's next processing
-- cycles, which a busy machine may delay. The last state saved.
local function saveSnapshotOnceItHolds(snapshot, test)
    local state
    helpers.waitFor(function()
        state = saveSnapshot(snapshot)
        return state ~= nil and test(state)
    end, 20000)
    return state
end

-- The track's level once it is above a floor, or after 5 s as it is then.
local function levelAbove(track, floor)
    helpers.waitFor(function()
        return trackLevel(track) > floor
    end, 5000)
    return trackLevel(track)
end

local function sameParameters(a, b)
    for i = 0, 123 do
        if a.parameters[i] ~= b.parameters[i] then
            return false, string.format("parameter %d: %d, then %d", i, a.parameters[i], b.parameters[i])
        end
    end
    return true
end

--------------------------------------------------------------------------------
-- The session

-- F0 05 10 01, the flat target 127, the index, the value's 14 bits (high
-- byte first, its top bit flipped), a checksum, F7.
local function parameterSysEx(index, value)
    local high, low = ((value >> 7) & 0x7F) ~ 0x40, value & 0x7F
    return {0xF0, 0x05, 0x10, 0x01, 0x7F, index, high, low, (0xEA - 0x7F - index - high - low) & 0xFF, 0xF7}
end

-- Controllers 98 and 99 (the number), 38 and 6 (the value's 14 bits, high
-- byte's top bit flipped). The plug-in gets controllers as parameter changes
-- (the VST3 way) that its client turns back into MIDI, in the order of the
-- parameters within one cycle, so each message goes in a cycle of its own.
local function sendNrpn(port, parameterMsb, parameterLsb, value)
    local high, low = ((value >> 7) & 0x7F) ~ 0x40, value & 0x7F
    for _, message in ipairs({{0xB0, 98, parameterLsb}, {0xB0, 99, parameterMsb}, {0xB0, 38, low}, {0xB0, 6, high}}) do
        send(port, message)
        helpers.waitForTwoCycles()
    end
end

-- Session one: build, play, edit, save.
if not create_session(sessionFolder, sessionName, 48000) then
    say("FAIL no session")
    return
end
say("backend:", AudioEngine:current_backend_name())

local track, insert = helpers.newInstrumentTrack("VELMORA", "Synth")
if not check(track ~= nil, "the plug-in sits on a MIDI track", insert) then
    return
end
local plugin = insert:plugin(0)

-- The host's view of the parameters: the instrument's 124 in flat order,
-- then the bypass that the client adds (the host keeps the client's program
-- parameter for its program list and does not show it).
say("parameters:", plugin:parameter_count())
for i = 0, plugin:parameter_count() - 1 do
    say(string.format("%3d [%s]", i, plugin:parameter_label(i)))
end

-- Notes: the noise floor before, then a held note.
local keyboard = keyboardInto(track)
if check(keyboard ~= nil, "the virtual keyboard plays into the track") then
    waitMs(300)
    local before = trackLevel(track)
    -- Blown, as a wind controller plays it: breath sets the programs' level.
    send(keyboard, {0xB0, 2, 110})
    send(keyboard, {0x90, 60, 100})
    local during = levelAbove(track, -40)
    send(keyboard, {0x80, 60, 0})
    send(keyboard, {0xB0, 2, 0})
    check(before < -60 and during > -40, "a note makes the track's output sound",
          string.format("%.1f dB before, %.1f dB during", before, during))

    -- Breath, as a wind controller sends it on controller 2, with the
    -- envelopes out of the way: a held note is silent until blown. (Silent
    -- but for the reverb's tail of the note before, still fading.)
    for _, depth in ipairs(vcaEgDepths) do
        ARDOUR.LuaAPI.set_processor_param(insert, depth, 0)
    end
    -- (A host may pass on only changes of a controller's parameter, which
    -- starts at 0: it is moved first, so that the 0 arrives as one.)
    send(keyboard, {0xB0, 2, 64})
    helpers.waitForTwoCycles()
    send(keyboard, {0xB0, 2, 0})
    waitMs(1500)
    send(keyboard, {0x90, 60, 100})
    waitMs(400)
    local notBlowing = trackLevel(track)
    send(keyboard, {0xB0, 2, 110})
    local blowing = levelAbove(track, math.max(notBlowing + 20, -40))
    send(keyboard, {0x80, 60, 0})
    send(keyboard, {0xB0, 2, 0})
    -- The tail's level depends on how long the host really waited, so the
    -- margin is one no tail comes near, yet far beyond any level change a
    -- controller that did not reach the voice could make.
    check(blowing > -40 and notBlowing < blowing - 20, "breath on controller 2 sets the level",
          string.format("%.1f dB not blowing, %.1f dB blowing", notBlowing, blowing))
end

-- A program through the client's program parameter: the host's program list
-- holds the 128 programs by name.
local preset = plugin:preset_by_uri(string.format("VST3-P:%s:%04d", plugin:unique_id(), program))
if check(preset ~= nil, "the host lists the programs") then
    say("program", program, "is", "[" .. preset.label .. "]")
    plugin:load_preset(preset)
end
local selected = saveSnapshotOnceItHolds("selected", function(state)
    return state.program == program
end)
if check(selected ~= nil, "the host saved the plug-in's state") then
    check(selected.program == program, "the program parameter selects the program",
          "current program " .. tostring(selected.program))
    check(selected.name == preset.label, "the program's sound is in the edit buffer", "[" .. selected.name .. "]")
end

-- A parameter, as the host automates it, and one by the instrument's own
-- SysEx message, as an editor or the hardware sends it through the host.
local normalised = (eqGainValue - eqGainMin) / (eqGainMax - eqGainMin)
ARDOUR.LuaAPI.set_processor_param(insert, eqGain, normalised)
if keyboard then
    send(keyboard, parameterSysEx(eqHigh, eqHighValue))
    -- A parameter and a global by NRPN (127: the flat parameters, 126: the
    -- globals).
    sendNrpn(keyboard, 127, eqLow, eqLowValue)
    sendNrpn(keyboard, 126, breathControllerGlobal, channelPressure)
end
local saved = saveSnapshotOnceItHolds(sessionName, function(state)
    return state.parameters[eqGain] == eqGainValue and state.parameters[eqHigh] == eqHighValue
           and state.parameters[eqLow] == eqLowValue and state.breathController == channelPressure
end)
if saved then
    check(saved.parameters[eqGain] == eqGainValue, "the parameter reaches the edit buffer",
          "EQ:GAIN " .. tostring(saved.parameters[eqGain]))
    check(saved.parameters[eqHigh] == eqHighValue, "the SysEx parameter message reaches the edit buffer",
          "EQ:HIGH " .. tostring(saved.parameters[eqHigh]))
    check(saved.parameters[eqLow] == eqLowValue, "an NRPN reaches the edit buffer",
          "EQ:LOW " .. tostring(saved.parameters[eqLow]))
    check(saved.breathController == channelPressure, "an NRPN sets a global",
          "breath controller " .. tostring(saved.breathController))
    check(saved.program == program, "setting parameters keeps the program")
end

insert = nil
plugin = nil
track = nil
keyboard = nil
collectgarbage()
close_session()

-- Session two: the saved session again.
if not load_session(sessionFolder, sessionName) then
    say("FAIL the session does not load again")
    return
end
track = findTrack()
insert = track and instrumentInsert(track)
if not check(insert ~= nil, "the reloaded session has the plug-in") then
    return
end
local hostValue = ARDOUR.LuaAPI.get_processor_param(insert, eqGain, true)
check(math.abs(hostValue - normalised) < 1e-4, "the host shows the parameter restored", tostring(hostValue))
local reloaded = saveSnapshot("reloaded")
if check(reloaded ~= nil and saved ~= nil, "the reloaded plug-in gives its state") then
    check(reloaded.program == program, "the program is restored", "current program " .. tostring(reloaded.program))
    check(reloaded.parameters[eqGain] == eqGainValue, "the parameter is restored",
          "EQ:GAIN " .. tostring(reloaded.parameters[eqGain]))
    check(sameParameters(saved, reloaded), "the whole edit buffer is restored", select(2, sameParameters(saved, reloaded)))
end

insert = nil
track = nil
collectgarbage()
close_session()
say("done")
