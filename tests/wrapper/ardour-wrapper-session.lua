-- The wrapper bundle in a real host: a headless ardour session on the dummy
-- backend puts "VELMORA (Wrapped)" on a MIDI track, plays a note with breath,
-- chooses program 7 and sets a parameter through the host, saves, reopens
-- and reads both back.
--
--   ardour7-lua ardour-wrapper-session.lua SESSION-FOLDER REPORT-FILE MODE HELPERS
--
-- MODE "new": a new session with the component registered, saved and
-- reopened; "new-missing": a new session with an empty component folder,
-- where the wrapper must stay silent without hanging or crashing the host;
-- "missing": the saved session opened without the component, played
-- (silence) and saved again; "reopen": the saved session opened with the
-- component. After every reopening the saved state must still carry the
-- instrument's, on program 7 with the parameter set. One finding a line,
-- flushed at once.

local sessionFolder, reportPath, mode = arg[1], arg[2], arg[3]
local helpers = dofile(arg[4])
local trackLevel, keyboardInto, send, waitMs = helpers.trackLevel, helpers.keyboardInto, helpers.send, helpers.waitMs
local insertOf = helpers.instrumentInsert
local function findTrack()
    return helpers.findTrack("Synth")
end
local sessionName = "wrapped"
local report = assert(io.open(reportPath, "w"))

local function say(...)
    local parts = {}
    for i = 1, select("#", ...) do
        parts[#parts + 1] = tostring(select(i, ...))
    end
    report:write(table.concat(parts, " "), "\n")
    report:flush()
end

local function check(condition, what, detail)
    say(condition and "ok" or "FAIL", what, condition and "" or (detail or ""))
    return condition
end

-- EQ:GAIN, -18 to 18, set to 7.
local eqGain, eqGainNormalised = 123, (7 + 18) / 36
local program = 7

-- The loudest level while a note with breath (controller 2) is held.
local function playNote(track, keyboard)
    waitMs(300)
    local before = trackLevel(track)
    send(keyboard, {0xB0, 2, 110})
    send(keyboard, {0x90, 62, 100})
    local during = -math.huge
    for _ = 1, 8 do
        waitMs(100)
        during = math.max(during, trackLevel(track))
    end
    send(keyboard, {0x80, 62, 0})
    send(keyboard, {0xB0, 2, 0})
    return before, during
end

-- The instrument's state inside the wrapper's ("VC2!", XML, its Base64 in
-- "InternalPluginData"): the current program and parameter eqGain.
local function savedInstrument(snapshot)
    local blob = helpers.sessionComponentState(ARDOUR.LuaAPI.build_filename(sessionFolder, snapshot .. ".ardour"))
    if not blob or blob:sub(1, 4) ~= "VC2!" then
        return nil
    end
    local encoded = blob:match("<InternalPluginData>([^<]*)</InternalPluginData>")
    local instrument = encoded and helpers.decodeBase64(encoded)
    if not instrument or instrument:sub(1, 4) ~= "VLMP" or #instrument < 218 then
        return nil
    end
    return {program = instrument:byte(218), eqGain = string.unpack("i1", instrument, 11 + eqGain)}
end

local installed = mode == "new" or mode == "reopen"

local function playAndCheck(track)
    local keyboard = keyboardInto(track)
    if not check(keyboard ~= nil, "the virtual keyboard plays into the track") then
        return
    end
    local before, during = playNote(track, keyboard)
    if installed then
        check(before < -60 and during > -40, "a note with breath sounds",
              string.format("%.1f dB before, %.1f dB during", before, during))
    else
        check(during < -80, "without the component the track stays silent", string.format("%.1f dB", during))
    end
end

if mode == "new" or mode == "new-missing" then
    if not create_session(sessionFolder, sessionName, 48000) then
        say("FAIL no session")
        return
    end
    local info = ARDOUR.LuaAPI.new_plugin_info("VELMORA (Wrapped)", ARDOUR.PluginType.VST3)
    if not check(not info:isnil(), "the host lists the wrapper") then
        return
    end
    local tracks = Session:new_midi_track(ARDOUR.ChanCount(ARDOUR.DataType("midi"), 1),
                                          ARDOUR.ChanCount(ARDOUR.DataType("audio"), 2), true, info, nil, nil, 1,
                                          "Synth", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true)
    local track = tracks:front()
    local insert = insertOf(track)
    if not check(insert ~= nil, "the wrapper sits on a MIDI track") then
        return
    end
    local plugin = insert:plugin(0)
    say("parameters:", plugin:parameter_count())
    -- The instrument loads after the wrapper is made.
    waitMs(1500)
    playAndCheck(track)
    local preset = plugin:preset_by_uri(string.format("VST3-P:%s:%04d", plugin:unique_id(), program))
    if check(preset ~= nil, "the host lists the programs") then
        say("program", program, "is", "[" .. preset.label .. "]")
        plugin:load_preset(preset)
    end
    ARDOUR.LuaAPI.set_processor_param(insert, eqGain, eqGainNormalised)
    waitMs(300)
    Session:save_state("")
    insert, plugin, track, tracks = nil, nil, nil, nil
    collectgarbage()
    close_session()
    if mode == "new-missing" then
        say("done")
        return
    end
end

if not load_session(sessionFolder, sessionName) then
    say("FAIL the session does not load")
    return
end
local track = findTrack()
local insert = track and insertOf(track)
if not check(insert ~= nil, "the reopened session has the wrapper") then
    return
end
waitMs(1500)
-- Without the instrument the wrapper's parameters are its own, at their
-- defaults; the instrument's state is kept whole all the same.
if installed then
    local value = ARDOUR.LuaAPI.get_processor_param(insert, eqGain, true)
    check(math.abs(value - eqGainNormalised) < 1e-3, "the host shows the parameter restored", tostring(value))
end
playAndCheck(track)
Session:save_state(mode == "missing" and "" or "reopened")
local saved = savedInstrument(mode == "missing" and sessionName or "reopened")
if check(saved ~= nil, "the saved state carries the instrument's") then
    check(saved.program == program, "the instrument is on the program chosen", tostring(saved.program))
    check(saved.eqGain == 7, "the instrument has the parameter's value", tostring(saved.eqGain))
end
insert, track = nil, nil
collectgarbage()
close_session()
say("done")
