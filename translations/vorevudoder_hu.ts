<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="hu_HU">
<context>
    <name>CheckedUpload</name>
    <message>
        <source>The device&apos;s programs could not be backed up. Upload anyway?</source>
        <translation>A készülék programjairól nem készült mentés. Feltölti mégis?</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Verify failed: the device did not store what the PC sent.</source>
        <translation>Ellenőrzési hiba: a készülék nem azt tárolta, amit a PC küldött.</translation>
    </message>
    <message>
        <source>The device&apos;s programs are identical to the PC&apos;s.</source>
        <translation>A készülék programjai azonosak a PC programjaival.</translation>
    </message>
    <message>
        <source>These programs differ on the device:</source>
        <translation>Ezek a programok eltérnek a készüléken:</translation>
    </message>
    <message>
        <source>present</source>
        <translation>jelen van</translation>
    </message>
    <message>
        <source>missing</source>
        <translation>nincs jelen</translation>
    </message>
    <message>
        <source>Serial ports of this system:</source>
        <translation>A rendszer soros portjai:</translation>
    </message>
    <message>
        <source>The file cannot be written.</source>
        <translation>A fájl nem írható!</translation>
    </message>
</context>
<context>
    <name>ProgramCompare</name>
    <message>
        <source>outputs</source>
        <translation>kimenetek</translation>
    </message>
    <message>
        <source>days</source>
        <translation>napok</translation>
    </message>
    <message>
        <source>hour</source>
        <translation>óra</translation>
    </message>
    <message>
        <source>minute</source>
        <translation>perc</translation>
    </message>
    <message>
        <source>second</source>
        <translation>másodperc</translation>
    </message>
    <message>
        <source>duration</source>
        <translation>időzítés</translation>
    </message>
    <message>
        <source>PC</source>
        <extracomment>the PC&apos;s value of a field, after the field: &quot;hour PC 7, Device 8&quot;</extracomment>
        <translation>PC</translation>
    </message>
    <message>
        <source>Device</source>
        <extracomment>the device&apos;s value of a field: &quot;hour PC 7, Device 8&quot;</extracomment>
        <translation>Készülék</translation>
    </message>
</context>
<context>
    <name>ProgramTransfer</name>
    <message>
        <source>The time switch cannot store these programs:</source>
        <extracomment>followed by the programs, &quot;1-03, 2-10&quot;</extracomment>
        <translation>A készülék nem tudja tárolni ezeket a programokat:</translation>
    </message>
</context>
<context>
    <name>Report</name>
    <message>
        <source>Week view</source>
        <translation>Heti nézet</translation>
    </message>
    <message>
        <source>Findings</source>
        <translation>Észrevételek</translation>
    </message>
    <message>
        <source>No findings</source>
        <translation>Nincs észrevétel</translation>
    </message>
</context>
<context>
    <name>ScheduleReport</name>
    <message>
        <source>has a value the device cannot hold (the upload refuses it)</source>
        <translation>a készülék bájtjaiba nem férő érték (a feltöltés elutasítja)</translation>
    </message>
    <message>
        <source>has no day set: never fires</source>
        <translation>egy napon sem kapcsol</translation>
    </message>
    <message>
        <source>has an invalid time: never fires</source>
        <translation>érvénytelen időpont: sosem kapcsol</translation>
    </message>
    <message>
        <source>has a duration outside 1..65535 s</source>
        <translation>érvénytelen időtartam (1..65535 mp)</translation>
    </message>
    <message>
        <source>is not timed (the list shows dashes), yet it switches</source>
        <translation>nem időzített (a lista vonalakat mutat), mégis kapcsol</translation>
    </message>
    <message>
        <source>switches on at the same time as</source>
        <extracomment>followed by the other program, &quot;1-02&quot;</extracomment>
        <translation>egy időben kapcsol ezzel:</translation>
    </message>
    <message>
        <source>overlaps</source>
        <extracomment>followed by the other program, &quot;1-02&quot;</extracomment>
        <translation>átfedésben van ezzel:</translation>
    </message>
    <message>
        <source>s</source>
        <comment>unit after a number of seconds</comment>
        <translation>mp</translation>
    </message>
</context>
<context>
    <name>vv::MainMenu</name>
    <message>
        <source>&amp;Print...</source>
        <translation>&amp;Nyomtatás...</translation>
    </message>
    <message>
        <source>&amp;Export...</source>
        <translation>&amp;Exportálás...</translation>
    </message>
    <message>
        <source>&amp;Week view</source>
        <translation>&amp;Heti nézet</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Visszavonás</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>&amp;Újra</translation>
    </message>
    <message>
        <source>Verify programs</source>
        <translation>Programok ellenőrzése</translation>
    </message>
    <message>
        <source>Verify after upload</source>
        <translation>Ellenőrzés feltöltés után</translation>
    </message>
    <message>
        <source>Back up before upload</source>
        <translation>Mentés feltöltés előtt</translation>
    </message>
    <message>
        <source>Ports…</source>
        <translation>Portok…</translation>
    </message>
</context>
<context>
    <name>vv::PortChoiceBox</name>
    <message>
        <source>present</source>
        <translation>jelen van</translation>
    </message>
    <message>
        <source>missing</source>
        <translation>nincs jelen</translation>
    </message>
</context>
<context>
    <name>vv::PortsDialog</name>
    <message>
        <source>Ports</source>
        <translation>Portok</translation>
    </message>
    <message>
        <source>Serial ports of this system:</source>
        <translation>A rendszer soros portjai:</translation>
    </message>
    <message>
        <source>present</source>
        <translation>jelen van</translation>
    </message>
    <message>
        <source>missing</source>
        <translation>nincs jelen</translation>
    </message>
</context>
<context>
    <name>vv::ReportCommands</name>
    <message>
        <source>The printing module is missing: no printing. Export can still write a PDF.</source>
        <translation>Hiányzik a nyomtatómodul: nem lehet nyomtatni. Exportálással PDF készíthető.</translation>
    </message>
    <message>
        <source>The file cannot be written.</source>
        <translation>A fájl nem írható!</translation>
    </message>
</context>
<context>
    <name>vv::TMyForm</name>
    <message>
        <source>Verify failed: the device did not store what the PC sent.</source>
        <translation>Ellenőrzési hiba: a készülék nem azt tárolta, amit a PC küldött.</translation>
    </message>
    <message>
        <source>The ports file cannot be written.</source>
        <translation>A portfájl nem írható.</translation>
    </message>
</context>
<context>
    <name>vv::VerifyDialog</name>
    <message>
        <source>Verify programs</source>
        <translation>Programok ellenőrzése</translation>
    </message>
    <message>
        <source>The device&apos;s programs are identical to the PC&apos;s.</source>
        <translation>A készülék programjai azonosak a PC programjaival.</translation>
    </message>
    <message>
        <source>These programs differ on the device:</source>
        <translation>Ezek a programok eltérnek a készüléken:</translation>
    </message>
    <message>
        <source>Program</source>
        <translation>Program</translation>
    </message>
    <message>
        <source>Field</source>
        <translation>Mező</translation>
    </message>
    <message>
        <source>PC</source>
        <translation>PC</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>Készülék</translation>
    </message>
</context>
<context>
    <name>vv::WeekChartWidget</name>
    <message>
        <source>Program</source>
        <translation>Program</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Idő</translation>
    </message>
    <message>
        <source>Outputs</source>
        <translation>Kimenetek</translation>
    </message>
    <message>
        <source>Duration</source>
        <translation>Időtartam</translation>
    </message>
</context>
<context>
    <name>vv::WeekView</name>
    <message>
        <source>Both banks</source>
        <translation>Mindkét bank</translation>
    </message>
    <message>
        <source>Bank 1</source>
        <translation>1. bank</translation>
    </message>
    <message>
        <source>Bank 2</source>
        <translation>2. bank</translation>
    </message>
    <message>
        <source>Whole week</source>
        <translation>Egész hét</translation>
    </message>
    <message>
        <source>Day agenda</source>
        <translation>Napi menetrend</translation>
    </message>
</context>
</TS>
