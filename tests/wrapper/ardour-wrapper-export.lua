-- The wrapper bundle in a real host, played from a region and exported: a
-- headless ardour session on the dummy backend puts "VELMORA (Wrapped)" on a
-- MIDI track, records a short region of notes with breath (controller 2)
-- from the virtual keyboard after a lead-in, and exports the mix as a WAV
-- file.
--
--   ardour7-lua ardour-wrapper-export.lua SESSION-FOLDER REPORT-FILE EXPORT-FOLDER MODE HELPERS
--
-- MODE "installed": the instrument's component is registered; the session
-- waits until a note played live sounds (the instrument loads after the
-- wrapper is made) before it records. "missing": the component folder is
-- empty; the wrapper stays silent, and the host must neither hang nor
-- crash. The report names the exported file and, one line each, the
-- stretches the runner measures:
--   export FILE
--   quiet FROM TO                  (the lead-in)
--   note NUMBER FREQUENCY FROM TO  (a held note and the pitch it must have)
-- in seconds from the session's start. Failed checks are "FAIL" lines.

local sessionFolder, reportPath, exportFolder, mode = arg[1], arg[2], arg[3], arg[4]
local helpers = dofile(arg[5])
local trackLevel, keyboardInto, send, waitMs = helpers.trackLevel, helpers.keyboardInto, helpers.send, helpers.waitMs
local report = assert(io.open(reportPath, "w"))
local installed = mode == "installed"
local sessionName = "exported"
local rate = 48000
-- The factory sounds speak only while blown.
local breath = 110
local notes = {62, 69}
local heldMs, gapMs, leadInMs = 700, 250, 500
-- ardour's "WAV @ session-rate" export preset.
local wavPreset = "75969a1c-3133-4694-864b-a1fa50e43348"

local function say(...)
    local parts = {}
    for i = 1, select("#", ...) do
        parts[#parts + 1] = tostring(select(i, ...))
    end
    report:write(table.concat(parts, " "), "\n")
    report:flush()
end

local function check(condition, what, detail)
    if not condition then
        say("FAIL", what, detail or "")
    end
    return condition
end

-- Waits up to timeoutMs for a condition, polling every 20 ms.
local function waitFor(condition, timeoutMs)
    for _ = 0, timeoutMs, 20 do
        if condition() then
            return true
        end
        waitMs(20)
    end
    return condition()
end

local function seconds(sample)
    return string.format("%.3f", sample / rate)
end

-- The note's frequency on the instrument's current program, from the
-- instrument's state inside the wrapper's: the program's transposition and
-- source 1's tuning (source 2's when the sources are synced).
local function expectedFrequencies()
    Session:save_state("")
    local blob = helpers.sessionComponentState(ARDOUR.LuaAPI.build_filename(sessionFolder, sessionName .. ".ardour"))
    local encoded = blob and blob:match("<InternalPluginData>([^<]*)</InternalPluginData>")
    local instrument = encoded and helpers.decodeBase64(encoded)
    if not instrument or instrument:sub(1, 4) ~= "VLMP" or #instrument < 218 then
        return nil
    end
    local function parameter(index)
        return string.unpack("i1", instrument, 11 + index)
    end
    local synced = parameter(5) ~= 0
    local coarse, fine = parameter(synced and 31 or 0), parameter(synced and 32 or 1)
    local frequencies = {}
    for _, note in ipairs(notes) do
        local semitones = note + parameter(81) + coarse + fine / 100
        frequencies[note] = 440 * 2 ^ ((semitones - 69) / 12)
    end
    return frequencies
end

if not create_session(sessionFolder, sessionName, rate) then
    say("FAIL no session")
    return
end
local info = ARDOUR.LuaAPI.new_plugin_info("VELMORA (Wrapped)", ARDOUR.PluginType.VST3)
if not check(not info:isnil(), "the host lists the wrapper") then
    return
end
local tracks = Session:new_midi_track(ARDOUR.ChanCount(ARDOUR.DataType("midi"), 1),
                                      ARDOUR.ChanCount(ARDOUR.DataType("audio"), 2), true, info, nil, nil, 1,
                                      "Wind", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true)
local track = tracks:front()
local keyboard = keyboardInto(track)
if not check(keyboard ~= nil, "the virtual keyboard plays into the track") then
    return
end

-- The instrument loads after the wrapper is made, and the wrapper is silent
-- until it has: a note played live tells when it is there.
local function liveNoteSounds()
    send(keyboard, {0xB0, 2, breath})
    send(keyboard, {0x90, notes[1], 100})
    local sounding = waitFor(function()
        return trackLevel(track) > -40
    end, 200)
    send(keyboard, {0x80, notes[1], 0})
    send(keyboard, {0xB0, 2, 0})
    return sounding
end
if installed then
    if not check(waitFor(liveNoteSounds, 20000), "a live note sounds once the instrument has loaded") then
        return
    end
else
    check(not liveNoteSounds(), "without the component a live note stays silent")
end

-- The region: recorded from the keyboard while the transport rolls, its
-- notes after a lead-in of silence.
track:rec_enable_control():set_value(1, PBD.GroupControlDisposition.NoGroup)
Session:maybe_enable_record(false)
Session:request_roll(ARDOUR.TransportRequestSource.TRS_UI)
if not check(waitFor(function()
    return Session:actively_recording()
end, 5000), "the host records") then
    return
end
waitMs(leadInMs)
local played = {}
for _, note in ipairs(notes) do
    send(keyboard, {0xB0, 2, breath})
    send(keyboard, {0x90, note, 100})
    local from = Session:transport_sample()
    waitMs(heldMs)
    send(keyboard, {0x80, note, 0})
    send(keyboard, {0xB0, 2, 0})
    played[#played + 1] = {note = note, from = from, to = Session:transport_sample()}
    waitMs(gapMs)
end
waitMs(500)
Session:request_stop(false, false, ARDOUR.TransportRequestSource.TRS_UI)
waitFor(function()
    return not Session:transport_rolling()
end, 5000)
Session:disable_record(false, false)
track:rec_enable_control():set_value(0, PBD.GroupControlDisposition.NoGroup)

-- The host adds the recorded region to the playlist once the capture is
-- written.
local function recordedNotes()
    local recorded = {}
    for region in track:playlist():region_list():iter() do
        local midiRegion = region:to_midiregion()
        if not midiRegion:isnil() then
            for note in ARDOUR.LuaAPI.note_list(midiRegion:model()):iter() do
                recorded[#recorded + 1] = note:note()
            end
        end
    end
    return table.concat(recorded, " ")
end
check(waitFor(function()
    return recordedNotes() == table.concat(notes, " ")
end, 5000), "the region holds the notes played", recordedNotes())

-- What the notes must sound at, from the state before the export.
local frequencies = installed and expectedFrequencies()
check(not installed or frequencies ~= nil, "the saved state carries the instrument's")

-- The mix, rendered by the host's export from the session's start.
local export = Session:simple_export()
export:set_name("mix")
export:set_folder(exportFolder)
export:set_range(0, played[#played].to + rate)
check(export:set_preset(wavPreset), "the host has the WAV export preset")
check(export:run_export(), "the host exports the mix")
say("export", ARDOUR.LuaAPI.build_filename(exportFolder, "mix.wav"))

-- A margin at either end of each stretch for the host's capture latency
-- and the instrument's attack and release.
say("quiet", seconds(0), seconds(played[1].from - rate / 10))
if frequencies then
    for _, note in ipairs(played) do
        say("note", note.note, string.format("%.2f", frequencies[note.note]), seconds(note.from + rate * 0.15),
            seconds(note.to - rate / 20))
    end
end
-- ardour 7.3 frees memory of the export's port channels twice when it
-- destroys its export object, which aborts the host after a good export:
-- the object is left to the end of the process.
debug.getmetatable(export).__gc = nil
export = nil
keyboard, track, tracks = nil, nil, nil
collectgarbage()
close_session()
say("done")
