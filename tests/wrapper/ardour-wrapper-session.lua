-- The wrapper bundle in a real host: a headless ardour session on the dummy
-- backend puts "VELMORA (Wrapped)" on a MIDI track, records a region of
-- notes with breath, chooses program 7 and sets a parameter through the
-- host, saves, reopens, and reads both back through the host and hears them
-- in an export.
--
--   ardour7-lua ardour-wrapper-session.lua SESSION-FOLDER REPORT-FILE EXPORT-FOLDER MODE HELPERS
--
-- MODE "new": a new session with the component registered, saved and
-- reopened; "new-missing": a new session with an empty component folder,
-- where the wrapper must stay silent without hanging or crashing the host;
-- "missing": the saved session opened without the component, played
-- (silence) and saved again; "reopen": the saved session opened with the
-- component. After every reopening the saved state must still carry the
-- instrument's, on program 7 with the parameter set.
--
-- Where the component is registered the region's mix is exported into the
-- export folder, and the report names each file: "export NAME FILE". A new
-- session exports "default" (the instrument as it starts), "program"
-- (program 7 chosen) and "chosen" (program 7 with the parameter set); the
-- mode "reopen" exports "restored", the sound of the state that went
-- through a round without the component. (Each export is a chance for
-- ardour 7.3's own export fault, see ardour-host-setup.sh: a session makes
-- none that no comparison needs.) A new session also names the stretches
-- the runner compares, each held note's: "note NUMBER FROM TO" in seconds
-- from the session's start. One finding a line, flushed at once.

local sessionFolder, reportPath, exportFolder, mode = arg[1], arg[2], arg[3], arg[4]
local helpers = dofile(arg[5])
local say, check = helpers.reporter(reportPath)
local trackLevel, send, waitMs = helpers.trackLevel, helpers.send, helpers.waitMs
local sessionName = "wrapped"
local trackName = "Synth"
local rate = 48000

-- EQ:GAIN, -18 to 18 dB, set to -7: the whole mix 7 dB quieter (quieter,
-- so that the output stage's limiting of loud notes plays no part).
local eqGain, eqGainValue = 123, -7
local eqGainNormalised = (eqGainValue + 18) / 36
local program = 7
-- The factory sounds speak only while blown.
local breath = 110
local notes = {62, 69}
-- Held long enough that each note's measured stretch spans more than one
-- beat of the first program's two sources, a few cents apart (one beat
-- takes up to about 0.7 s), which the timbre's measure averages over.
local timing = {heldMs = 2000, gapMs = 250, leadInMs = 500}
local installed = mode == "new" or mode == "reopen"

-- The instrument's state inside the wrapper's: the current program and
-- parameter eqGain.
local function savedInstrument(snapshot)
    local instrument = helpers.wrappedInstrumentState(ARDOUR.LuaAPI.build_filename(sessionFolder, snapshot .. ".ardour"))
    if not instrument or instrument:sub(1, 4) ~= "VLMP" or #instrument < 218 then
        return nil
    end
    return {program = instrument:byte(218), eqGain = string.unpack("i1", instrument, 11 + eqGain)}
end

-- Waits until the instrument's state, saved by the host into a snapshot of
-- its own, passes the test: a program or parameter the host set has reached
-- the instrument (through the host's next processing cycles, which a busy
-- machine may delay), so that an export plays it from the start.
local function waitForTheInstrumentState(test)
    return helpers.waitFor(function()
        Session:save_state("probe")
        local instrument = savedInstrument("probe")
        return instrument ~= nil and test(instrument)
    end, 20000)
end

local function keyboardInto(track)
    local keyboard = helpers.keyboardInto(track)
    check(keyboard ~= nil, "the virtual keyboard plays into the track")
    return keyboard
end

-- With the component: the instrument loads after the wrapper is made (or
-- the session is opened) and the wrapper is silent until it has, so a note
-- played live tells when it is there. Without: a note blown stays silent.
local function waitForTheInstrument(track, keyboard)
    local function noteSounds()
        return helpers.noteSounds(track, keyboard, notes[1], breath)
    end
    if installed then
        return check(helpers.waitFor(noteSounds, 20000), "a note sounds once the instrument has loaded")
    end
    waitMs(1500)
    local silent = not noteSounds()
    return check(silent, "without the component the track stays silent", string.format("%.1f dB", trackLevel(track)))
end

-- The session's mix, a second past the region's end.
local regionEnd
local function exportAs(name)
    local exported, why = helpers.exportMix(exportFolder, name, regionEnd + rate)
    if check(exported ~= nil, "the host exports the mix " .. name, why) then
        say("export", name, exported)
    end
end

local function seconds(sample)
    return string.format("%.3f", sample / rate)
end

if mode == "new" or mode == "new-missing" then
    if not create_session(sessionFolder, sessionName, rate) then
        say("FAIL no session")
        return
    end
    local track, missing = helpers.newInstrumentTrack("VELMORA (Wrapped)", trackName)
    if not check(track ~= nil, "the wrapper sits on a MIDI track", missing) then
        return
    end
    local insert = helpers.instrumentInsert(track)
    local plugin = insert:plugin(0)
    say("parameters:", plugin:parameter_count())
    local keyboard = keyboardInto(track)
    if not keyboard or not waitForTheInstrument(track, keyboard) then
        return
    end
    if installed then
        local played, notRecorded = helpers.recordRegion(track, keyboard, notes, breath, timing, say)
        if not check(played ~= nil, "the region holds the notes played", notRecorded) then
            return
        end
        -- A margin at either end of each note for the instrument's attack
        -- and release.
        for _, note in ipairs(played) do
            say("note", note.note, seconds(note.from + rate * 0.15), seconds(note.to - rate / 20))
        end
        regionEnd = played[#played].to
        exportAs("default")
    end
    local preset = plugin:preset_by_uri(string.format("VST3-P:%s:%04d", plugin:unique_id(), program))
    if check(preset ~= nil, "the host lists the programs") then
        say("program", program, "is", "[" .. preset.label .. "]")
        plugin:load_preset(preset)
    end
    if installed then
        if check(waitForTheInstrumentState(function(instrument)
            return instrument.program == program
        end), "the instrument takes the program chosen") then
            exportAs("program")
        end
    end
    ARDOUR.LuaAPI.set_processor_param(insert, eqGain, eqGainNormalised)
    if installed then
        if check(waitForTheInstrumentState(function(instrument)
            return instrument.eqGain == eqGainValue
        end), "the instrument takes the parameter set") then
            exportAs("chosen")
        end
    end
    Session:save_state("")
    insert, plugin, track, keyboard = nil, nil, nil, nil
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
local track = helpers.findTrack(trackName)
local insert = track and helpers.instrumentInsert(track)
if not check(insert ~= nil, "the reopened session has the wrapper") then
    return
end
local keyboard = keyboardInto(track)
if not keyboard or not waitForTheInstrument(track, keyboard) then
    return
end
-- Without the instrument the wrapper's parameters are its own, at their
-- defaults; the instrument's state is kept whole all the same.
if installed then
    local value = ARDOUR.LuaAPI.get_processor_param(insert, eqGain, true)
    check(math.abs(value - eqGainNormalised) < 1e-3, "the host shows the parameter restored", tostring(value))
end
if mode == "reopen" then
    regionEnd = Session:current_end_sample()
    exportAs("restored")
end
Session:save_state(mode == "missing" and "" or "reopened")
local saved = savedInstrument(mode == "missing" and sessionName or "reopened")
if check(saved ~= nil, "the saved state carries the instrument's") then
    check(saved.program == program, "the instrument is on the program chosen", tostring(saved.program))
    check(saved.eqGain == eqGainValue, "the instrument has the parameter's value", tostring(saved.eqGain))
end
insert, track, keyboard = nil, nil, nil
collectgarbage()
close_session()
say("done")
