<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="hu_HU">
<context>
    <name>CheckedUpload</name>
    <message>
        <source>The device&apos;s programs could not be backed up. Upload anyway?</source>
        <translation>A készülék programjairól nem készült mentés. Feltölti mégis?</translation>
    </message>
    <message>
        <source>The programs were sent and verified.</source>
        <translation>A programok elküldve és ellenőrizve.</translation>
    </message>
    <message>
        <source>The device acknowledged the programs, but they could not be read back to verify them.</source>
        <translation>A készülék nyugtázta a programokat, de ellenőrzésükhöz nem sikerült visszaolvasni őket.</translation>
    </message>
    <message>
        <source>backup</source>
        <translation>mentés</translation>
    </message>
    <message>
        <source>upload</source>
        <translation>feltöltés</translation>
    </message>
    <message>
        <source>read-back</source>
        <translation>visszaolvasás</translation>
    </message>
    <message>
        <source>The upload ended after the device had taken the first half: bank 1 now holds the new programs and bank 2 the old ones.</source>
        <translation>A feltöltés azután szakadt meg, hogy a készülék átvette az első felét: az 1. bank most az új, a 2. bank a régi programokat tartalmazza.</translation>
    </message>
    <message>
        <source>No backup was taken before the upload.</source>
        <translation>A feltöltés előtt nem készült mentés.</translation>
    </message>
    <message>
        <source>The device&apos;s programs were backed up before the upload to %1.</source>
        <translation>A készülék programjairól a feltöltés előtt mentés készült: %1.</translation>
    </message>
    <message>
        <source>The upload ended after the first half had gone out whole, but the device never confirmed it: bank 1 may now hold the new programs and bank 2 the old ones.</source>
        <translation>A feltöltés azután szakadt meg, hogy az első fele hiánytalanul elment, de a készülék nem igazolta vissza: az 1. bank most már az új, a 2. bank a régi programokat tartalmazhatja.</translation>
    </message>
</context>
<context>
    <name>ClockCommand</name>
    <message>
        <source>The date and time cannot be read from &quot;%1&quot;: the device&apos;s clock was not set.</source>
        <translation>A dátum és az idő nem olvasható ki ebből: &quot;%1&quot;; a készülék óráját nem állította be.</translation>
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
    <message>
        <source>network</source>
        <translation>hálózati</translation>
    </message>
    <message>
        <source>cannot write the journal %1: %2</source>
        <translation>a(z) %1 napló nem írható: %2</translation>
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
    <message>
        <source>time</source>
        <translation>idő</translation>
    </message>
    <message>
        <source>empty</source>
        <translation>üres</translation>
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
    <message>
        <source>Printed %1</source>
        <translation>Nyomtatva: %1</translation>
    </message>
    <message>
        <source>Page %1 of %2</source>
        <translation>%1/%2. oldal</translation>
    </message>
    <message>
        <source>Timetable</source>
        <translation>Órarend</translation>
    </message>
    <message>
        <source>outputs</source>
        <translation>kimenetek</translation>
    </message>
    <message>
        <source>No program fires.</source>
        <translation>Egy program sem kapcsol.</translation>
    </message>
    <message>
        <source>... every firing: see the timetable pages</source>
        <translation>... minden kapcsolás: lásd az órarend oldalait</translation>
    </message>
    <message>
        <source>(continued)</source>
        <translation>(folytatás)</translation>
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
    <name>vv::Backup</name>
    <message numerus="yes">
        <source>%n backup(s) in %1 are dated later than the PC clock (%2); they are kept, and not counted among the newest. Is the clock right?</source>
        <translation>
            <numerusform>A(z) %1 mappában %n mentés dátuma későbbi, mint a számítógép órája (%2); ezek megmaradnak, és nem számítanak a legújabbak közé. Jól jár az óra?</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vv::BackupsDialog</name>
    <message>
        <source>Restore from a backup</source>
        <translation>Visszaállítás mentésből</translation>
    </message>
    <message>
        <source>There are no backups yet.</source>
        <translation>Még nincs mentés.</translation>
    </message>
    <message>
        <source>&amp;Backups, newest first:</source>
        <translation>&amp;Mentések, a legújabb elöl:</translation>
    </message>
    <message>
        <source>Backups</source>
        <translation>Mentések</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Dátum</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Idő</translation>
    </message>
    <message>
        <source>Programs</source>
        <translation>Programok</translation>
    </message>
    <message>
        <source>unreadable</source>
        <translation>olvashatatlan</translation>
    </message>
    <message>
        <source>Differences to the current table</source>
        <translation>Eltérések a jelenlegi táblázattól</translation>
    </message>
    <message>
        <source>&amp;Restore</source>
        <translation>&amp;Visszaállítás</translation>
    </message>
    <message>
        <source>This backup cannot be read.</source>
        <translation>Ez a mentés nem olvasható.</translation>
    </message>
    <message>
        <source>The backup holds the same programs as the table.</source>
        <translation>A mentésben ugyanazok a programok vannak, mint a táblázatban.</translation>
    </message>
    <message numerus="yes">
        <source>&amp;Differences to the current table (%n program(s)):</source>
        <translation>
            <numerusform>&amp;Eltérések a jelenlegi táblázattól (%n program):</numerusform>
        </translation>
    </message>
    <message>
        <source>table</source>
        <translation>táblázat</translation>
    </message>
    <message>
        <source>backup</source>
        <translation>mentés</translation>
    </message>
    <message>
        <source>Taken before</source>
        <translation>Mi előtt készült</translation>
    </message>
    <message>
        <source>Differ from the table</source>
        <translation>Eltér a táblázattól</translation>
    </message>
    <message>
        <source>upload</source>
        <translation>feltöltés</translation>
    </message>
    <message>
        <source>%1 of an unsaved table</source>
        <extracomment>what a backup was taken before: the command, for a table never saved</extracomment>
        <translation>%1, mentetlen táblázat</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <extracomment>what a backup was taken before: the command and the program file, &quot;upload of week.dat&quot;</extracomment>
        <translation>%1: %2</translation>
    </message>
</context>
<context>
    <name>vv::ByteTrace</name>
    <message>
        <source>attempt %1 of %2</source>
        <translation>%1. kísérlet (összesen %2)</translation>
    </message>
    <message>
        <source>open %1</source>
        <translation>%1 megnyitása</translation>
    </message>
    <message>
        <source>opened</source>
        <translation>megnyitva</translation>
    </message>
    <message>
        <source>not opened: %1</source>
        <translation>nincs megnyitva: %1</translation>
    </message>
    <message>
        <source>line state not read: %1</source>
        <translation>a vonal állapota nem olvasható: %1</translation>
    </message>
    <message>
        <source>line set to 9600 baud, 8 data bits, no parity, one stop bit</source>
        <translation>vonal beállítva: 9600 baud, 8 adatbit, paritás nélkül, 1 stopbit</translation>
    </message>
    <message>
        <source>line not set: %1</source>
        <translation>a vonal nincs beállítva: %1</translation>
    </message>
    <message>
        <source>closed</source>
        <translation>lezárva</translation>
    </message>
    <message>
        <source>not closed</source>
        <translation>nincs lezárva</translation>
    </message>
    <message>
        <source>byte %1 not sent</source>
        <translation>a(z) %1 bájt nem ment el</translation>
    </message>
    <message>
        <source>nothing received within %1 ms</source>
        <translation>%1 ms alatt nem érkezett semmi</translation>
    </message>
    <message>
        <source>nothing received; the read ended after %1 ms</source>
        <translation>nem érkezett semmi; az olvasás %1 ms után véget ért</translation>
    </message>
    <message>
        <source>nothing received; the read ended after %1 ms: %2</source>
        <translation>nem érkezett semmi; az olvasás %1 ms után véget ért: %2</translation>
    </message>
    <message>
        <source>bytes not all sent: %1</source>
        <translation>nem ment el minden bájt: %1</translation>
    </message>
</context>
<context>
    <name>vv::Cli</name>
    <message>
        <source>--%1 %2 is %3, which the export reads; choose another output</source>
        <translation>a --%1 %2 ugyanaz a fájl, mint %3, amelyet az exportálás beolvas; válasszon másik kimenetet</translation>
    </message>
    <message>
        <source>--separator takes &apos;,&apos; or &apos;;&apos;</source>
        <translation>a --separator értéke &apos;,&apos; vagy &apos;;&apos; lehet</translation>
    </message>
    <message>
        <source>--separator goes with --csv</source>
        <translation>a --separator a --csv kapcsolóval együtt használható</translation>
    </message>
    <message>
        <source>language file %1 not loaded; messages will be empty</source>
        <translation>a(z) %1 nyelvi fájl nincs betöltve; az üzenetek üresek lesznek</translation>
    </message>
    <message>
        <source>%1 needs a value</source>
        <translation>a(z) %1 kapcsolóhoz érték kell</translation>
    </message>
    <message>
        <source>%1 takes no value</source>
        <translation>a(z) %1 kapcsoló nem kap értéket</translation>
    </message>
    <message>
        <source>--%1 goes with %2</source>
        <translation>a --%1 kapcsoló ezekhez tartozik: %2</translation>
    </message>
    <message>
        <source>unknown option %1%2</source>
        <translation>ismeretlen kapcsoló: %1%2</translation>
    </message>
    <message>
        <source>--trace needs a value</source>
        <translation>a --trace kapcsolóhoz érték kell</translation>
    </message>
    <message>
        <source>cannot write the trace %1: %2</source>
        <translation>a(z) %1 nyomkövetés nem írható: %2</translation>
    </message>
    <message>
        <source>unknown option %1</source>
        <translation>ismeretlen kapcsoló: %1</translation>
    </message>
    <message>
        <source>a command is missing</source>
        <translation>hiányzik a parancs</translation>
    </message>
    <message>
        <source>fleet needs status, sync, set-clock or journal</source>
        <translation>a fleet után status, sync, set-clock vagy journal kell</translation>
    </message>
    <message>
        <source>unknown command %1</source>
        <translation>ismeretlen parancs: %1</translation>
    </message>
    <message>
        <source>%1 needs %2</source>
        <translation>a(z) %1 parancshoz ezek kellenek: %2</translation>
    </message>
    <message>
        <source>%1 needs a file name</source>
        <translation>a(z) %1 parancshoz fájlnév kell</translation>
    </message>
    <message>
        <source>unexpected argument %1</source>
        <translation>váratlan argumentum: %1</translation>
    </message>
    <message>
        <source>--port needs a value</source>
        <translation>a --port kapcsolóhoz érték kell</translation>
    </message>
    <message>
        <source>--quiet and --verbose exclude each other</source>
        <translation>a --quiet és a --verbose kizárja egymást</translation>
    </message>
    <message>
        <source>Try &apos;vorevudoder --help&apos;.</source>
        <translation>Segítség: &apos;vorevudoder --help&apos;.</translation>
    </message>
    <message>
        <source>cannot open %1: %2</source>
        <translation>a(z) %1 nem nyitható meg: %2</translation>
    </message>
    <message>
        <source>--backup needs a folder</source>
        <translation>a --backup kapcsolóhoz mappa kell</translation>
    </message>
    <message>
        <source>--no-backup-ok goes with --backup</source>
        <translation>a --no-backup-ok a --backup kapcsolóval együtt használható</translation>
    </message>
    <message>
        <source>device programs backed up to %1</source>
        <translation>a készülék programjai mentve ide: %1</translation>
    </message>
    <message>
        <source>the device holds no programs; no backup needed</source>
        <translation>a készüléken nincs program; nem kell mentés</translation>
    </message>
    <message>
        <source>cannot write a backup into %1</source>
        <translation>nem írható mentés ide: %1</translation>
    </message>
    <message>
        <source>the device&apos;s programs could not be read for a backup</source>
        <translation>a készülék programjai nem olvashatók ki a mentéshez</translation>
    </message>
    <message>
        <source>; uploading without a backup (--no-backup-ok)</source>
        <translation>; feltöltés mentés nélkül (--no-backup-ok)</translation>
    </message>
    <message>
        <source>; nothing uploaded</source>
        <translation>; nem történt feltöltés</translation>
    </message>
    <message>
        <source>upload failed</source>
        <translation>a feltöltés nem sikerült</translation>
    </message>
    <message>
        <source>uploaded, but the programs could not be read back to verify them</source>
        <translation>feltöltve, de a programok ellenőrzéshez nem olvashatók vissza</translation>
    </message>
    <message>
        <source>verify failed: the device&apos;s programs could not be read</source>
        <translation>az ellenőrzés nem sikerült: a készülék programjai nem olvashatók ki</translation>
    </message>
    <message>
        <source>no programs read; %1 not written</source>
        <translation>nem olvasódott ki program; a(z) %1 nem íródott ki</translation>
    </message>
    <message>
        <source>--at wants &quot;YYYY-MM-DD hh:mm:ss&quot;, not &quot;%1&quot;</source>
        <translation>a --at értéke &quot;ÉÉÉÉ-HH-NN óó:pp:mm&quot; alakú, nem &quot;%1&quot;</translation>
    </message>
    <message>
        <source>set-clock failed</source>
        <translation>az óra beállítása nem sikerült</translation>
    </message>
    <message>
        <source>cannot read %1</source>
        <translation>a(z) %1 nem olvasható</translation>
    </message>
    <message>
        <source>%1 is not a language file</source>
        <translation>a(z) %1 nem nyelvi fájl</translation>
    </message>
    <message>
        <source>send-texts failed</source>
        <translation>a szövegek küldése nem sikerült</translation>
    </message>
    <message>
        <source>--bank takes 1 or 2</source>
        <translation>a --bank értéke 1 vagy 2 lehet</translation>
    </message>
    <message>
        <source>--day takes Mo, Tu, We, Th, Fr, Sa or Su</source>
        <translation>a --day értéke Mo, Tu, We, Th, Fr, Sa vagy Su lehet</translation>
    </message>
    <message>
        <source>export needs --csv, --pdf or --png</source>
        <translation>az export parancshoz --csv, --pdf vagy --png kell</translation>
    </message>
    <message>
        <source>--%1 needs a value</source>
        <translation>a --%1 kapcsolóhoz érték kell</translation>
    </message>
    <message>
        <source>cannot write %1</source>
        <translation>a(z) %1 nem írható</translation>
    </message>
    <message>
        <source>--on wants YYYY-MM-DD, not &quot;%1&quot;</source>
        <translation>a --on értéke ÉÉÉÉ-HH-NN alakú, nem &quot;%1&quot;</translation>
    </message>
    <message>
        <source>--jobs takes 1 to %1</source>
        <translation>a --jobs értéke 1 és %1 között lehet</translation>
    </message>
    <message>
        <source>--since wants YYYY-MM-DD, not &quot;%1&quot;</source>
        <translation>a --since értéke ÉÉÉÉ-HH-NN alakú, nem &quot;%1&quot;</translation>
    </message>
    <message>
        <source>COM1..COM9 (mapped through vorevudoder.ports), a device path, or a network port socket://HOST:PORT or rfc2217://HOST:PORT; without it the settings file&apos;s port is used.</source>
        <translation>COM1..COM9 (a vorevudoder.ports szerint leképezve), egy eszközútvonal, vagy egy hálózati port: socket://HOST:PORT vagy rfc2217://HOST:PORT; ha nincs megadva, a beállításfájl portja érvényes.</translation>
    </message>
    <message>
        <source>Append every byte each way, with a time stamp to the millisecond, the port&apos;s opens and closes and the attempts to FILE, as text.</source>
        <translation>Mindkét irány minden bájtját ezredmásodpercre pontos időbélyeggel, a port megnyitásait és lezárásait, valamint a kísérleteket szövegként hozzáfűzi a FILE fájlhoz.</translation>
    </message>
    <message>
        <source>The local time to set instead of the PC&apos;s.</source>
        <translation>A beállítandó helyi idő a PC ideje helyett.</translation>
    </message>
    <message>
        <source>The bank whose rows are printed (default 1).</source>
        <translation>A bank, amelynek sorai kiíródnak (alapértelmezés: 1).</translation>
    </message>
    <message>
        <source>Print comma-separated lines with a header line, for scripts.</source>
        <translation>Vesszővel tagolt sorokat ír ki egy fejlécsorral, szkripteknek.</translation>
    </message>
    <message>
        <source>Read the programs back after the upload and compare them; exit 3 when they differ.</source>
        <translation>A feltöltés után visszaolvassa és összehasonlítja a programokat; eltérés esetén 3 a kilépési kód.</translation>
    </message>
    <message>
        <source>Before the upload, save the device&apos;s programs as backup-YYYYMMDD-HHMMSS.dat in DIR (the newest 50 are kept); without a backup nothing is uploaded.</source>
        <translation>A feltöltés előtt a készülék programjait backup-YYYYMMDD-HHMMSS.dat néven a DIR mappába menti (a legújabb 50 marad meg); mentés nélkül semmi sem töltődik fel.</translation>
    </message>
    <message>
        <source>With --backup: upload even when the device&apos;s programs could not be backed up.</source>
        <translation>A --backup kapcsolóval: akkor is feltölt, ha a készülék programjairól nem sikerült mentést készíteni.</translation>
    </message>
    <message>
        <source>Write the programs as comma-separated values to OUT, or to standard output with -.</source>
        <translation>A programokat vesszővel tagolt értékekként az OUT fájlba írja, - esetén a szabványos kimenetre.</translation>
    </message>
    <message>
        <source>Write every slot to the CSV, the empty ones too.</source>
        <translation>Minden helyet a CSV-be ír, az üreseket is.</translation>
    </message>
    <message>
        <source>The day whose agenda is printed (default: every day).</source>
        <translation>A nap, amelynek napirendje kiíródik (alapértelmezés: minden nap).</translation>
    </message>
    <message>
        <source>Write the week view, the timetable of each group of days and both banks&apos; lists to OUT as landscape pages (A4, or Letter in a locale that uses it).</source>
        <translation>A heti nézetet, minden napcsoport órarendjét és mindkét bank listáját fekvő oldalakként az OUT fájlba írja (A4, vagy Letter az azt használó területi beállításban).</translation>
    </message>
    <message>
        <source>Write the week view to OUT as an image.</source>
        <translation>A heti nézetet képként az OUT fájlba írja.</translation>
    </message>
    <message>
        <source>The devices file (default: vorevudoder.devices in the working folder).</source>
        <translation>A készülékfájl (alapértelmezés: vorevudoder.devices a munkamappában).</translation>
    </message>
    <message>
        <source>The day whose program files are due (default: today).</source>
        <translation>A nap, amelyre a programfájlok esedékesek (alapértelmezés: ma).</translation>
    </message>
    <message>
        <source>Compare only; upload nothing.</source>
        <translation>Csak összehasonlít; semmit sem tölt fel.</translation>
    </message>
    <message>
        <source>Before an upload, save the device&apos;s programs as a backup in DIR/DEVICE/.</source>
        <translation>Feltöltés előtt a készülék programjait mentésként a DIR/DEVICE/ mappába menti.</translation>
    </message>
    <message>
        <source>Serve at most N devices at once (1 to 64; by default every device at once, up to 64).</source>
        <translation>Egyszerre legfeljebb N készüléket szolgál ki (1 és 64 között; alapértelmezés szerint egyszerre minden készüléket, legfeljebb 64-et).</translation>
    </message>
    <message>
        <source>Only the devices whose clock the journal shows set under another offset from UTC than now (before a change of daylight saving time), or never set.</source>
        <translation>Csak azok a készülékek, amelyek óráját a napló szerint a mostanitól eltérő UTC-eltéréssel állították be (a nyári időszámítás váltása előtt), vagy soha nem állították be.</translation>
    </message>
    <message>
        <source>Only the lines of this device.</source>
        <translation>Csak ennek a készüléknek a sorai.</translation>
    </message>
    <message>
        <source>Only the lines of this day and later.</source>
        <translation>Csak az erről a napról és későbbről való sorok.</translation>
    </message>
    <message>
        <source>With --pdf: list the banks&apos; empty rows too.</source>
        <translation>A --pdf kapcsolóval: a bankok üres sorait is listázza.</translation>
    </message>
    <message>
        <source>Start from the programs of BASE.dat instead of 100 empty slots.</source>
        <translation>A BASE.dat programjaiból indul 100 üres hely helyett.</translation>
    </message>
    <message>
        <source>The field separator of --csv: &apos;,&apos; (default), or &apos;;&apos; for spreadsheets of a locale with a decimal comma.</source>
        <translation>A --csv mezőelválasztója: &apos;,&apos; (alapértelmezés), vagy &apos;;&apos; a tizedesvesszőt használó területi beállítások táblázatkezelőihez.</translation>
    </message>
    <message>
        <source>A sun rule, such as outputs=2,3;place=47.4979,19.0402;on=sunset+15m;off=sunrise-10m;rows=2-44..2-50 (quoted for the shell); given again for more rules.</source>
        <translation>Egy napszabály, például outputs=2,3;place=47.4979,19.0402;on=sunset+15m;off=sunrise-10m;rows=2-44..2-50 (a parancsértelmezőnek idézőjelek között); több szabályhoz újra megadható.</translation>
    </message>
    <message>
        <source>A day of the week to compute (default: today).</source>
        <translation>A kiszámítandó hét egy napja (alapértelmezés: ma).</translation>
    </message>
    <message>
        <source>The time zone of the times, such as Europe/Budapest (default: the PC&apos;s).</source>
        <translation>Az időpontok időzónája, például Europe/Budapest (alapértelmezés: a PC-é).</translation>
    </message>
    <message>
        <source>Print the sun&apos;s times instead of writing a program file.</source>
        <translation>Programfájl írása helyett a Nap időpontjait írja ki.</translation>
    </message>
    <message>
        <source>With --times: latitude and longitude in degrees, north and east positive.</source>
        <translation>A --times kapcsolóval: földrajzi szélesség és hosszúság fokban, észak és kelet felé pozitív.</translation>
    </message>
    <message>
        <source>With --times: the first day (default: today).</source>
        <translation>A --times kapcsolóval: az első nap (alapértelmezés: ma).</translation>
    </message>
    <message>
        <source>With --times: how many days, 1 to 3660 (default 7).</source>
        <translation>A --times kapcsolóval: hány nap, 1 és 3660 között (alapértelmezés: 7).</translation>
    </message>
    <message>
        <source>Load the program file and send all 100 programs to the time switch. With --backup the device&apos;s programs are saved first; with --verify they are read back afterwards and compared.</source>
        <translation>Betölti a programfájlt, és mind a 100 programot elküldi a készüléknek. A --backup kapcsolóval előbb menti a készülék programjait, a --verify kapcsolóval utána visszaolvassa és összehasonlítja őket.</translation>
    </message>
    <message>
        <source>Read all 100 programs from the time switch and save them to FILE.dat (a name without .dat gets it). The file is written only after a complete, checked transfer.</source>
        <translation>Mind a 100 programot kiolvassa a készülékből, és a FILE.dat fájlba menti (a .dat nélküli név megkapja a kiterjesztést). A fájl csak teljes, ellenőrzött átvitel után íródik ki.</translation>
    </message>
    <message>
        <source>Set the time switch&apos;s clock to the PC&apos;s local time, or to the given local time, without asking.</source>
        <translation>Kérdés nélkül a PC helyi idejére vagy a megadott helyi időre állítja a készülék óráját.</translation>
    </message>
    <message>
        <source>Send the device text blocks of a language file to the time switch. The settings file is not changed.</source>
        <translation>Egy nyelvi fájl készülékszöveg-blokkjait elküldi a készüléknek. A beállításfájl nem változik.</translation>
    </message>
    <message>
        <source>Print the 50 rows of bank 1 (default) or 2 as the program list shows them; with --csv the bank&apos;s slots in the columns of export.</source>
        <translation>Az 1. (alapértelmezés) vagy a 2. bank 50 sorát írja ki úgy, ahogy a programlista mutatja; a --csv kapcsolóval a bank helyeit az export oszlopaiban.</translation>
    </message>
    <message>
        <source>Read all 100 programs from the time switch and compare them with the program file; print the programs that differ. Exit 0 when all agree, 3 when any differs.</source>
        <translation>Mind a 100 programot kiolvassa a készülékből, és összehasonlítja a programfájllal; kiírja az eltérő programokat. Kilépési kód: 0, ha mind egyezik, 3, ha bármelyik eltér.</translation>
    </message>
    <message>
        <source>List the serial ports of this system and what COM1..COM9 map to now.</source>
        <translation>Kilistázza a rendszer soros portjait, és hogy a COM1..COM9 most mire mutat.</translation>
    </message>
    <message>
        <source>Check the programs: values the device cannot hold, programs that never fire or are not timed, and programs that switch a shared output at the same time or while another holds it on. One finding a line, the program as bank-row. Exit code 3 when anything is found.</source>
        <translation>Ellenőrzi a programokat: a készülék által nem tárolható értékeket, a soha nem kapcsoló vagy nem időzített programokat, és azokat a programokat, amelyek egy közös kimenetet egy időben kapcsolnak, vagy miközben egy másik bekapcsolva tartja. Soronként egy észrevétel, a program bank-sor alakban. Kilépési kód: 3, ha bármi előkerül.</translation>
    </message>
    <message>
        <source>Print each day&apos;s firings in time order: time, outputs, duration and program. A duration that runs past midnight is listed on the day it starts.</source>
        <translation>Kiírja minden nap kapcsolásait időrendben: idő, kimenetek, időtartam és program. Az éjfélen átnyúló időtartam azon a napon szerepel, amelyen kezdődik.</translation>
    </message>
    <message>
        <source>Write the programs as comma-separated values (one line per slot with outputs), and the week view and the lists as PDF pages or the week view as a PNG image.</source>
        <translation>A programokat vesszővel tagolt értékekként írja ki (kimenettel rendelkező helyenként egy sor), a heti nézetet és a listákat PDF-oldalakként, vagy a heti nézetet PNG-képként.</translation>
    </message>
    <message>
        <source>Read a table of programs as export --csv writes it or a spreadsheet saves it (separator &apos;,&apos;, &apos;;&apos; or TAB, columns in any order) and write it as a program file (a name without .dat gets it). Slots the table does not name are empty, or as in BASE.dat. Each refused line is reported as IN.csv:LINE: column: reason, and nothing is written then.</source>
        <translation>Beolvas egy programtáblázatot úgy, ahogy az export --csv írja vagy egy táblázatkezelő menti (elválasztó &apos;,&apos;, &apos;;&apos; vagy TAB, az oszlopok tetszőleges sorrendben), és programfájlként írja ki (a .dat nélküli név megkapja a kiterjesztést). A táblázatban nem szereplő helyek üresek, vagy olyanok, mint a BASE.dat fájlban. Minden elutasított sort IN.csv:LINE: oszlop: ok alakban jelez, és ekkor semmit sem ír ki.</translation>
    </message>
    <message>
        <source>Compare the programs of two program files as verify compares them; print the programs that differ. Exit 0 when all agree, 3 when any differs.</source>
        <translation>Két programfájl programjait hasonlítja össze úgy, ahogy a verify; kiírja az eltérő programokat. Kilépési kód: 0, ha mind egyezik, 3, ha bármelyik eltér.</translation>
    </message>
    <message>
        <source>Write OUT.dat (a name without .dat gets it) as IN.dat with each rule&apos;s rows replaced by the programs of the week that holds --week: on and off at fixed times or at sunrise, sunset, civil dawn or civil dusk with an offset, in the local time of ZONE. Days the device cannot switch as written are capped at 65535 s or left out, and told; two rules that name one row, a rule with fewer rows than the week needs, and a row that holds a program of other outputs or one not timed are refused. Errors exit 2 and write nothing. With --times: the sun&apos;s times of a place, one line a day.</source>
        <translation>Az OUT.dat fájlt (a .dat nélküli név megkapja a kiterjesztést) az IN.dat tartalmával írja ki, de minden szabály sorai helyére a --week napját tartalmazó hét programjai kerülnek: be- és kikapcsolás rögzített időben, vagy napkeltekor, napnyugtakor, polgári hajnalkor vagy polgári szürkületkor eltolással, a ZONE helyi idejében. Azokat a napokat, amelyeket a készülék nem tud a leírt módon kapcsolni, 65535 mp-re korlátozza vagy kihagyja, és ezt jelzi; elutasítja, ha két szabály ugyanazt a sort nevezi meg, ha egy szabály kevesebb sort ad, mint amennyi a héthez kell, és ha egy sorban más kimenetek programja vagy nem időzített program áll. Hiba esetén 2 a kilépési kód, és semmi sem íródik ki. A --times kapcsolóval: a Nap időpontjai egy helyen, naponta egy sor.</translation>
    </message>
    <message>
        <source>Read every device&apos;s programs named in the devices file and compare them with the program file due on the day; one line per device. Exit 0 when every device agrees, 1 when a device was unreachable, else 2 when a file could not be read, else 3 when any differs.</source>
        <translation>Kiolvassa a készülékfájlban szereplő minden készülék programjait, és összehasonlítja őket az adott napon esedékes programfájllal; készülékenként egy sor. Kilépési kód: 0, ha minden készülék egyezik, 1, ha egy készülék nem volt elérhető, különben 2, ha egy fájl nem volt olvasható, különben 3, ha bármelyik eltér.</translation>
    </message>
    <message>
        <source>The status, then for each device that differs a backup (with --backup), an upload and a verify. Exit 0 when every device ends agreeing, 1 when any was unreachable or failed, else 2 for a file error, else 3 when --dry-run found devices that differ.</source>
        <translation>Az állapot, majd minden eltérő készüléknél mentés (a --backup kapcsolóval), feltöltés és ellenőrzés. Kilépési kód: 0, ha végül minden készülék egyezik, 1, ha bármelyik nem volt elérhető vagy hibázott, különben 2 fájlhiba esetén, különben 3, ha a --dry-run eltérő készülékeket talált.</translation>
    </message>
    <message>
        <source>Set every device&apos;s clock to the PC&apos;s local time; with --if-stale only the clocks that the journal shows set under another offset from UTC than now (left an hour off by a change of daylight saving time), or never set. Exit 0 when every clock to be set was set, 1 when any was not, 2 when the devices file or the journal cannot be read.</source>
        <translation>Minden készülék óráját a PC helyi idejére állítja; a --if-stale kapcsolóval csak azokat az órákat, amelyeket a napló szerint a mostanitól eltérő UTC-eltéréssel állítottak be (a nyári időszámítás váltása miatt egy órát tévednek), vagy soha nem állítottak be. Kilépési kód: 0, ha minden beállítandó óra be lett állítva, 1, ha valamelyik nem, 2, ha a készülékfájl vagy a napló nem olvasható.</translation>
    </message>
    <message>
        <source>Print the journal: one line per action on a device (time, device, port, command, result, programs differing, backup). Exit 2 when the journal cannot be read.</source>
        <translation>Kiírja a naplót: egy sor minden készüléken végzett műveletről (idő, készülék, port, parancs, eredmény, eltérő programok, mentés). Kilépési kód: 2, ha a napló nem olvasható.</translation>
    </message>
    <message>
        <source>Exit codes: 0 success; 1 the exchange with the time switch failed;
2 bad usage, or a file that cannot be read or written; 3 a check or
comparison found something; 128 + N ended by signal N (130 for Ctrl-C,
143 for SIGTERM, 129 for SIGHUP).
</source>
        <translation>Kilépési kódok: 0 siker; 1 a készülékkel folytatott adatcsere nem sikerült;
2 hibás használat, vagy nem olvasható, illetve nem írható fájl; 3 egy
ellenőrzés vagy összehasonlítás talált valamit; 128 + N az N. jelzés vetett
véget a futásnak (130 Ctrl-C, 143 SIGTERM, 129 SIGHUP esetén).
</translation>
    </message>
    <message>
        <source>Usage: vorevudoder fleet COMMAND [OPTIONS]

The fleet commands serve every time switch of the devices file
vorevudoder.devices (or --devices FILE), one line per device in the
file&apos;s order. A stop signal ends the work under way; every device is
still reported, an unfinished one as interrupted.

</source>
        <translation>Használat: vorevudoder fleet COMMAND [OPTIONS]

A fleet parancsok a vorevudoder.devices (vagy --devices FILE) készülékfájl
minden készülékét kiszolgálják, készülékenként egy sorban, a fájl
sorrendjében. Egy leállító jelzés véget vet a folyamatban lévő munkának;
minden készülékről így is szól egy sor, a befejezetlenről megszakítottként.

</translation>
    </message>
    <message>
        <source>
vorevudoder fleet COMMAND --help shows a command&apos;s options.

</source>
        <translation>
A vorevudoder fleet COMMAND --help egy parancs kapcsolóit mutatja.

</translation>
    </message>
    <message>
        <source>Usage: vorevudoder [-q|-v] [COMMAND ARGUMENTS]

Without a command the configurator window opens. The commands below run
without a window, for scripts and service work. They use the settings file
vorevudoder.cfg (port and language), the ports file vorevudoder.ports and the
language texts exactly as the window does; messages go to standard error in
the loaded language. Without a settings file the language follows the locale
(LC_ALL, LC_MESSAGES, LANG): English for en, else Hungarian. The ports file is
read from the working folder when it is there, else from
~/.config/vorevudoder/. Every --csv output ends its lines with CR LF.

</source>
        <translation>Használat: vorevudoder [-q|-v] [COMMAND ARGUMENTS]

Parancs nélkül a konfiguráló ablak nyílik meg. Az alábbi parancsok ablak
nélkül futnak, szkriptekhez és szervizmunkához. Pontosan úgy használják a
vorevudoder.cfg beállításfájlt (port és nyelv), a vorevudoder.ports portfájlt
és a nyelvi szövegeket, mint az ablak; az üzenetek a betöltött nyelven a
szabványos hibakimenetre kerülnek. Beállításfájl nélkül a nyelv a területi
beállítást követi (LC_ALL, LC_MESSAGES, LANG): en esetén angol, egyébként
magyar. A portfájl a munkamappából olvasódik, ha ott van, egyébként a
~/.config/vorevudoder/ mappából. Minden --csv kimenet sorai CR LF-re
végződnek.

</translation>
    </message>
    <message>
        <source>  -h, --help, COMMAND --help, fleet --help
      Show this text, or one command&apos;s.
  -V, --version
      Show the program&apos;s version.
  -q, --quiet (before or after COMMAND)
      No notes and no progress: results and errors only.
  -v, --verbose (before or after COMMAND)
      Also every byte of the device exchange, with its time, on standard
      error (the same as QT_LOGGING_RULES=vorevudoder.device.debug=true).
  [Qt window options] [FILE.dat]
      Open the window, with the program file loaded.

P is COM1..COM9 (mapped through vorevudoder.ports, else /dev/ttyS0..8), a
device path, or a network port socket://HOST:PORT or rfc2217://HOST:PORT.
Without --port the settings file&apos;s port is used. The fleet commands take
their devices from vorevudoder.devices (or --devices FILE);
vorevudoder fleet --help tells more.

</source>
        <translation>  -h, --help, COMMAND --help, fleet --help
      Ezt a szöveget mutatja, vagy egy parancsét.
  -V, --version
      A program verzióját mutatja.
  -q, --quiet (a COMMAND előtt vagy után)
      Nincs megjegyzés és folyamatjelzés: csak eredmények és hibák.
  -v, --verbose (a COMMAND előtt vagy után)
      A készülékkel folytatott adatcsere minden bájtja is, idővel, a
      szabványos hibakimenetre (ugyanaz, mint a
      QT_LOGGING_RULES=vorevudoder.device.debug=true).
  [Qt-ablakkapcsolók] [FILE.dat]
      Megnyitja az ablakot, a programfájl betöltve.

A P lehet COM1..COM9 (a vorevudoder.ports szerint leképezve, egyébként
/dev/ttyS0..8), egy eszközútvonal, vagy egy hálózati port:
socket://HOST:PORT vagy rfc2217://HOST:PORT. --port nélkül a beállításfájl
portja érvényes. A fleet parancsok a vorevudoder.devices (vagy --devices
FILE) fájlból veszik a készülékeiket; a vorevudoder fleet --help többet mond.

</translation>
    </message>
    <message>
        <source>Usage: vorevudoder %1

</source>
        <translation>Használat: vorevudoder %1

</translation>
    </message>
    <message>
        <source>argument %1 (%2) is not valid UTF-8, the encoding file names are read in; rename the file or give another name</source>
        <translation>a(z) %1. argumentum (%2) nem érvényes UTF-8, pedig a fájlnevek ebben a kódolásban olvasódnak; nevezze át a fájlt, vagy adjon meg más nevet</translation>
    </message>
</context>
<context>
    <name>vv::ClockChange</name>
    <message>
        <source>clock set before the change to summer time on %1: may be an hour off</source>
        <translation>az óra a nyári időszámítás kezdete (%1) előtt lett beállítva: egy órát tévedhet</translation>
    </message>
    <message>
        <source>clock set before the change to winter time on %1: may be an hour off</source>
        <translation>az óra a téli időszámítás kezdete (%1) előtt lett beállítva: egy órát tévedhet</translation>
    </message>
</context>
<context>
    <name>vv::ComparisonTable</name>
    <message>
        <source>Program</source>
        <translation>Program</translation>
    </message>
    <message>
        <source>%1 (differs)</source>
        <extracomment>a differing value, as a screen reader says it</extracomment>
        <translation>%1 (eltér)</translation>
    </message>
</context>
<context>
    <name>vv::DeviceCommandController</name>
    <message>
        <source>The trace file %1 cannot be written: %2</source>
        <translation>A(z) %1 naplófájl nem írható: %2</translation>
    </message>
    <message>
        <source>The clock command was stopped: the device&apos;s clock may not have been set.</source>
        <translation>Az óra beállítása megszakadt: lehet, hogy a készülék órája nem állt be.</translation>
    </message>
    <message>
        <source>Verify failed: the device did not store what the PC sent.</source>
        <translation>Ellenőrzési hiba: a készülék nem azt tárolta, amit a PC küldött.</translation>
    </message>
    <message>
        <source>The read-back was stopped: the device acknowledged the programs, but they were not verified.</source>
        <translation>A visszaolvasás megszakadt: a készülék nyugtázta a programokat, de azok nincsenek ellenőrizve.</translation>
    </message>
    <message>
        <source>The upload was stopped before the device took any programs: they are as they were.</source>
        <translation>A feltöltés megszakadt, mielőtt a készülék bármely programot átvett volna: a programjai változatlanok.</translation>
    </message>
    <message>
        <source>Upload the programs again?</source>
        <translation>Feltölti újra a programokat?</translation>
    </message>
    <message>
        <source>Send the device back the programs backed up before the upload (%1)?</source>
        <translation>Visszaküldi a készüléknek a feltöltés előtt mentett programokat (%1)?</translation>
    </message>
    <message>
        <source>The backup %1 cannot be read.</source>
        <translation>A(z) %1 mentés nem olvasható.</translation>
    </message>
    <message>
        <source>Sending the backup back ended after the device had taken the first half: bank 1 holds the backed-up programs again, and bank 2 still holds those it had before the upload.</source>
        <translation>A mentés visszaküldése azután szakadt meg, hogy a készülék átvette az első felét: az 1. bankban ismét a mentett programok vannak, a 2. bankban pedig azok, amelyek a feltöltés előtt is ott voltak.</translation>
    </message>
    <message>
        <source>The texts command was stopped: the device may still hold its old texts.</source>
        <translation>A szövegek küldése megszakadt: lehet, hogy a készülékben még a régi szövegek vannak.</translation>
    </message>
    <message>
        <source>The transfer was stopped: the table and the files are as they were.</source>
        <translation>Az átvitel megszakadt: a táblázat és a fájlok változatlanok.</translation>
    </message>
    <message>
        <source>The port %1 is serving the Devices window: try again once its work has ended.</source>
        <translation>A %1 port most a Készülékek ablakot szolgálja ki: próbálja újra, ha annak munkája befejeződött.</translation>
    </message>
</context>
<context>
    <name>vv::DeviceEditDialog</name>
    <message>
        <source>New device</source>
        <translation>Új készülék</translation>
    </message>
    <message>
        <source>Device %1</source>
        <translation>%1 készülék</translation>
    </message>
    <message>
        <source>&amp;Name:</source>
        <translation>&amp;Név:</translation>
    </message>
    <message>
        <source>COM1 to COM9, a serial device, socket://HOST:PORT or rfc2217://HOST:PORT</source>
        <translation>COM1–COM9, egy soros eszköz, socket://GÉP:PORT vagy rfc2217://GÉP:PORT</translation>
    </message>
    <message>
        <source>&amp;Test</source>
        <translation>&amp;Próba</translation>
    </message>
    <message>
        <source>&amp;Port:</source>
        <translation>&amp;Port:</translation>
    </message>
    <message>
        <source>&amp;Browse…</source>
        <translation>&amp;Tallózás…</translation>
    </message>
    <message>
        <source>Program &amp;file:</source>
        <translation>Program&amp;fájl:</translation>
    </message>
    <message>
        <source>Program file</source>
        <translation>Programfájl</translation>
    </message>
    <message>
        <source>Program files (*.dat);;All files (*)</source>
        <translation>Programfájlok (*.dat);;Minden fájl (*)</translation>
    </message>
    <message>
        <source>Give the port and the program file first.</source>
        <translation>Előbb adja meg a portot és a programfájlt.</translation>
    </message>
    <message>
        <source>Reading the device on %1…</source>
        <translation>A(z) %1 porton lévő készülék olvasása…</translation>
    </message>
    <message>
        <source>The device answered: its programs agree with %1.</source>
        <translation>A készülék válaszolt: programjai egyeznek ezzel: %1.</translation>
    </message>
    <message numerus="yes">
        <source>The device answered: %n program(s) differ from %1.</source>
        <translation>
            <numerusform>A készülék válaszolt: %n program eltér ettől: %1.</numerusform>
        </translation>
    </message>
    <message>
        <source>No device answered on %1.</source>
        <translation>A(z) %1 porton nem válaszolt készülék.</translation>
    </message>
    <message>
        <source>%1 cannot be read, so the device was not asked.</source>
        <translation>%1 nem olvasható, ezért a készülék nem lett megkérdezve.</translation>
    </message>
    <message>
        <source>The device was not read: its port %1 is the main window&apos;s, which is busy with a command of its own. Try again once that has ended.</source>
        <translation>A készülék nem lett beolvasva: a %1 port a főablaké, amely éppen a saját parancsán dolgozik. Próbálja újra, ha az befejeződött.</translation>
    </message>
</context>
<context>
    <name>vv::DeviceYearDialog</name>
    <message>
        <source>The year of %1</source>
        <translation>%1 éve</translation>
    </message>
    <message>
        <source>Day:</source>
        <translation>Nap:</translation>
    </message>
    <message>
        <source>Program &amp;file:</source>
        <translation>Program&amp;fájl:</translation>
    </message>
    <message>
        <source>Period &amp;until:</source>
        <translation>Időszak &amp;vége:</translation>
    </message>
    <message>
        <source>&amp;Change from this day</source>
        <translation>&amp;Váltás ettől a naptól</translation>
    </message>
    <message>
        <source>&amp;Period, then back</source>
        <translation>&amp;Időszak, majd vissza</translation>
    </message>
    <message>
        <source>&amp;Remove the change of this day</source>
        <translation>E nap váltásának &amp;törlése</translation>
    </message>
    <message>
        <source>%1 is not in the devices file.</source>
        <translation>%1 nincs a készülékfájlban.</translation>
    </message>
    <message>
        <source>The devices file %1 cannot be read: %2</source>
        <translation>A(z) %1 készülékfájl nem olvasható: %2</translation>
    </message>
    <message>
        <source>This change cannot be written: the file name cannot stand in the devices file.</source>
        <translation>Ez a változás nem írható be: a fájlnév nem állhat a készülékfájlban.</translation>
    </message>
    <message>
        <source>The devices file %1 cannot be written.</source>
        <translation>A(z) %1 készülékfájl nem írható.</translation>
    </message>
</context>
<context>
    <name>vv::DevicesFile</name>
    <message>
        <source>cannot be read</source>
        <translation>nem olvasható</translation>
    </message>
    <message>
        <source>is larger than 1 MiB</source>
        <translation>nagyobb 1 MiB-nál</translation>
    </message>
    <message>
        <source>the device %1 has no port</source>
        <translation>a(z) %1 eszköznek nincs portja</translation>
    </message>
    <message>
        <source>the device %1 has no programs</source>
        <translation>a(z) %1 eszköznek nincs programfájlja</translation>
    </message>
    <message>
        <source>the line is too long</source>
        <translation>túl hosszú a sor</translation>
    </message>
    <message>
        <source>a section header ends with ]</source>
        <translation>a szakaszfejléc ]-lel végződik</translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot name a device: it must not be empty, &quot;.&quot; or &quot;..&quot;, nor hold / \ : or control characters</source>
        <translation>„%1” nem lehet eszköznév: nem lehet üres, „.” vagy „..”, és nem tartalmazhat / \ : vagy vezérlőkaraktert</translation>
    </message>
    <message>
        <source>the device %1 is named twice (first on line %2)</source>
        <translation>a(z) %1 eszköz kétszer szerepel (először a(z) %2. sorban)</translation>
    </message>
    <message>
        <source>expected key=value or [device]</source>
        <translation>kulcs=érték vagy [eszköz] sort várt</translation>
    </message>
    <message>
        <source>a key before the first [device]</source>
        <translation>kulcs az első [eszköz] előtt</translation>
    </message>
    <message>
        <source>%1 has no value</source>
        <translation>a(z) %1 értéke üres</translation>
    </message>
    <message>
        <source>port is given twice</source>
        <translation>a port kétszer szerepel</translation>
    </message>
    <message>
        <source>programs is given twice</source>
        <translation>a programs kétszer szerepel</translation>
    </message>
    <message>
        <source>%1: the day is written from-YYYY-MM-DD</source>
        <translation>%1: a napot from-ÉÉÉÉ-HH-NN alakban kell írni</translation>
    </message>
    <message>
        <source>%1 is given twice</source>
        <translation>a(z) %1 kétszer szerepel</translation>
    </message>
    <message>
        <source>names no device</source>
        <translation>egy eszközt sem nevez meg</translation>
    </message>
    <message>
        <source>%1: a comment takes a line of its own</source>
        <translation>%1: a megjegyzés külön sorba való</translation>
    </message>
    <message>
        <source>unknown key %1 (port, programs, from-YYYY-MM-DD and sun are known)</source>
        <translation>ismeretlen kulcs: %1 (ismert: port, programs, from-ÉÉÉÉ-HH-NN, sun)</translation>
    </message>
</context>
<context>
    <name>vv::DevicesWindow</name>
    <message>
        <source>present</source>
        <translation>megvan</translation>
    </message>
    <message>
        <source>absent</source>
        <translation>hiányzik</translation>
    </message>
    <message>
        <source>The devices file %1 cannot be made.</source>
        <translation>A(z) %1 készülékfájl nem hozható létre.</translation>
    </message>
    <message>
        <source>Devices</source>
        <translation>Készülékek</translation>
    </message>
    <message>
        <source>&amp;Open devices file…</source>
        <translation>Készülékfájl &amp;megnyitása…</translation>
    </message>
    <message>
        <source>&amp;Check</source>
        <translation>&amp;Ellenőrzés</translation>
    </message>
    <message>
        <source>&amp;Sync…</source>
        <translation>&amp;Szinkronizálás…</translation>
    </message>
    <message>
        <source>Set c&amp;locks</source>
        <translation>Ó&amp;rák beállítása</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Mégse</translation>
    </message>
    <message>
        <source>Open its &amp;file</source>
        <translation>A &amp;fájl megnyitása</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>Készülék</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>File due today</source>
        <translation>Mai fájl</translation>
    </message>
    <message>
        <source>Next change</source>
        <translation>Következő váltás</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Állapot</translation>
    </message>
    <message>
        <source>Last checked</source>
        <translation>Utoljára ellenőrizve</translation>
    </message>
    <message>
        <source>Last synced</source>
        <translation>Utoljára szinkronizálva</translation>
    </message>
    <message>
        <source>Clock last set</source>
        <translation>Óra utoljára beállítva</translation>
    </message>
    <message>
        <source>Daylight saving</source>
        <translation>Nyári időszámítás</translation>
    </message>
    <message>
        <source>Reading %1…</source>
        <translation>%1 olvasása…</translation>
    </message>
    <message>
        <source>checking…</source>
        <translation>ellenőrzés…</translation>
    </message>
    <message>
        <source>comparing…</source>
        <translation>összehasonlítás…</translation>
    </message>
    <message>
        <source>syncing…</source>
        <translation>szinkronizálás…</translation>
    </message>
    <message>
        <source>setting the clock…</source>
        <translation>az óra beállítása…</translation>
    </message>
    <message>
        <source>The journal %1 cannot be written: %2</source>
        <translation>A(z) %1 napló nem írható: %2</translation>
    </message>
    <message>
        <source>no backup was taken</source>
        <translation>biztonsági mentés nem készült</translation>
    </message>
    <message>
        <source>A new devices file was made: %1</source>
        <translation>Új készülékfájl készült: %1</translation>
    </message>
    <message numerus="yes">
        <source>%n device(s)</source>
        <translation>
            <numerusform>%n készülék</numerusform>
        </translation>
    </message>
    <message>
        <source>Cancelled: every port was put back as it was found, and every device shows how it ended.</source>
        <translation>Megszakítva: minden port visszaállt a talált állapotába, és minden készüléknél látszik, hogyan végződött.</translation>
    </message>
    <message>
        <source>No device needs an upload.</source>
        <translation>Egyik készüléket sem kell feltölteni.</translation>
    </message>
    <message>
        <source>Sync</source>
        <translation>Szinkronizálás</translation>
    </message>
    <message>
        <source>These devices would be uploaded, each after a backup of its programs:
%1

Upload them now?</source>
        <translation>Ezek a készülékek kerülnének feltöltésre, mindegyik a programjai biztonsági mentése után:
%1

Feltölti most őket?</translation>
    </message>
    <message>
        <source>Nothing was uploaded.</source>
        <translation>Semmi sem lett feltöltve.</translation>
    </message>
    <message>
        <source>Devices file</source>
        <translation>Készülékfájl</translation>
    </message>
    <message>
        <source>Devices files (*.devices);;All files (*)</source>
        <translation>Készülékfájlok (*.devices);;Minden fájl (*)</translation>
    </message>
    <message>
        <source>uploaded and verified</source>
        <translation>feltöltve és ellenőrizve</translation>
    </message>
    <message>
        <source>not brought into agreement</source>
        <translation>nem sikerült egyezésbe hozni</translation>
    </message>
    <message>
        <source>Its &amp;year…</source>
        <translation>Az é&amp;ve…</translation>
    </message>
    <message>
        <source>&amp;Add…</source>
        <translation>Ú&amp;j…</translation>
    </message>
    <message>
        <source>&amp;Edit…</source>
        <translation>&amp;Módosítás…</translation>
    </message>
    <message>
        <source>&amp;Remove</source>
        <translation>&amp;Törlés</translation>
    </message>
    <message>
        <source>This device cannot be written: its name is another device&apos;s already, or a name, port or file name cannot stand in the devices file.</source>
        <translation>Ez a készülék nem írható be: a neve már egy másik készüléké, vagy egy név, port vagy fájlnév nem állhat a készülékfájlban.</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Törlés</translation>
    </message>
    <message>
        <source>Remove %1 from the devices file?</source>
        <translation>Törli %1 készüléket a készülékfájlból?</translation>
    </message>
    <message>
        <source>&amp;Print…</source>
        <translation>&amp;Nyomtatás…</translation>
    </message>
    <message>
        <source>Its program file was saved since it was last checked: Sync brings the device in line.</source>
        <translation>A programfájlját a legutóbbi ellenőrzés óta elmentették: a Szinkronizálás hozza összhangba a készüléket.</translation>
    </message>
    <message>
        <source>Cancelled: no device was served.</source>
        <translation>Megszakítva: egyik készülék sem lett kiszolgálva.</translation>
    </message>
    <message>
        <source>%1 was not served: its port %2 is the main window&apos;s, which is busy with a command of its own. Try again once that has ended.</source>
        <translation>%1 nem lett kiszolgálva: a %2 port a főablaké, amely éppen a saját parancsán dolgozik. Próbálja újra, ha az befejeződött.</translation>
    </message>
</context>
<context>
    <name>vv::EditorPanel</name>
    <message>
        <source>Switch-on hour</source>
        <translation>Bekapcsolás órája</translation>
    </message>
    <message>
        <source>Switch-on minute</source>
        <translation>Bekapcsolás perce</translation>
    </message>
    <message>
        <source>Switch-on second</source>
        <translation>Bekapcsolás másodperce</translation>
    </message>
    <message>
        <source>Duration in seconds</source>
        <translation>Időtartam másodpercben</translation>
    </message>
    <message>
        <source>Days of the week</source>
        <translation>A hét napjai</translation>
    </message>
    <message>
        <source>Outputs</source>
        <translation>Kimenetek</translation>
    </message>
    <message>
        <source>Switch-off hour</source>
        <translation>Kikapcsolás órája</translation>
    </message>
    <message>
        <source>Switch-off minute</source>
        <translation>Kikapcsolás perce</translation>
    </message>
    <message>
        <source>Switch-off second</source>
        <translation>Kikapcsolás másodperce</translation>
    </message>
</context>
<context>
    <name>vv::Exchange</name>
    <message>
        <source>CSV files (*.csv)</source>
        <translation>CSV-fájlok (*.csv)</translation>
    </message>
    <message>
        <source>All files (*.*)</source>
        <translation>Minden fájl (*.*)</translation>
    </message>
    <message>
        <source>The table was not imported:</source>
        <translation>A táblázat importálása nem sikerült:</translation>
    </message>
    <message numerus="yes">
        <source>… and %n more</source>
        <translation>
            <numerusform>… és még %n</numerusform>
        </translation>
    </message>
    <message>
        <source>The backup %1 cannot be read.</source>
        <translation>A(z) %1 mentés nem olvasható.</translation>
    </message>
    <message>
        <source>too large for a table of programs (over 16 MB)</source>
        <translation>túl nagy ahhoz, hogy programtáblázat legyen (16 MB fölött)</translation>
    </message>
</context>
<context>
    <name>vv::ExchangeCli</name>
    <message>
        <source>cannot read %1: %2</source>
        <translation>a(z) %1 nem olvasható: %2</translation>
    </message>
    <message>
        <source>nothing written</source>
        <translation>semmi sem íródott ki</translation>
    </message>
    <message>
        <source>the two files hold the same programs</source>
        <translation>a két fájlban ugyanazok a programok vannak</translation>
    </message>
    <message numerus="yes">
        <source>%n program(s) differ</source>
        <translation>
            <numerusform>%n program eltér</numerusform>
        </translation>
    </message>
    <message>
        <source>not a whole program file</source>
        <translation>nem teljes programfájl</translation>
    </message>
    <message>
        <source>cannot read the program file %1: %2</source>
        <translation>a(z) %1 programfájl nem olvasható: %2</translation>
    </message>
    <message numerus="yes">
        <source>… and %n more problem(s)</source>
        <translation>
            <numerusform>… és még %n hiba</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vv::FileSave</name>
    <message>
        <source>%1 is not a regular file; it was not replaced and is unchanged.</source>
        <translation>%1 nem közönséges fájl; nem lett felülírva, változatlan maradt.</translation>
    </message>
    <message>
        <source>%1 was not saved: the folder allows no new file, and the old file is too large to keep while it is rewritten. The old file is unchanged.</source>
        <translation>%1 nem lett mentve: a mappában nem hozható létre új fájl, és a régi fájl túl nagy ahhoz, hogy az újraírás idejére megőrizhető legyen. A régi fájl változatlan.</translation>
    </message>
    <message>
        <source>Saving %1 failed (%2). The old file is unchanged.</source>
        <translation>%1 mentése nem sikerült (%2). A régi fájl változatlan.</translation>
    </message>
    <message>
        <source>Saving %1 failed (%2), and its old content could not be put back.</source>
        <translation>%1 mentése nem sikerült (%2), és a régi tartalmát nem sikerült visszaállítani.</translation>
    </message>
    <message>
        <source>%1 cannot be written: a folder name in its path is not valid UTF-8, the encoding of file names here. Choose a folder whose name is valid UTF-8.</source>
        <translation>%1 nem írható: az útvonalában egy mappa neve nem érvényes UTF-8, pedig itt a fájlnevek ilyen kódolásúak. Válasszon olyan mappát, amelynek a neve érvényes UTF-8.</translation>
    </message>
    <message>
        <source>%1 could not be written.</source>
        <translation>%1 nem írható.</translation>
    </message>
    <message>
        <source>%1 could not be written: %2.</source>
        <translation>%1 nem írható: %2.</translation>
    </message>
    <message>
        <source>no such file</source>
        <translation>nincs ilyen fájl</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>nem közönséges fájl</translation>
    </message>
    <message>
        <source>too large</source>
        <translation>túl nagy</translation>
    </message>
    <message>
        <source>it could not be read</source>
        <translation>nem olvasható</translation>
    </message>
</context>
<context>
    <name>vv::Fleet</name>
    <message>
        <source>cannot read %1</source>
        <translation>a(z) %1 nem olvasható</translation>
    </message>
    <message>
        <source>cannot open %1: %2</source>
        <translation>a(z) %1 nem nyitható meg: %2</translation>
    </message>
    <message>
        <source>%1: the programs agree with %2</source>
        <translation>%1: a programok megegyeznek ezzel: %2</translation>
    </message>
    <message numerus="yes">
        <source>%1: %n program(s) differ from %2</source>
        <translation>
            <numerusform>%1: %n program eltér ettől: %2</numerusform>
        </translation>
    </message>
    <message>
        <source>%1: unreachable on %2</source>
        <translation>%1: nem érhető el itt: %2</translation>
    </message>
    <message>
        <source>%1: %2 cannot be read</source>
        <translation>%1: a(z) %2 nem olvasható</translation>
    </message>
    <message>
        <source>device programs backed up to %1</source>
        <translation>a készülék programjai mentve ide: %1</translation>
    </message>
    <message>
        <source>cannot write a backup into %1; nothing uploaded</source>
        <translation>nem írható mentés ide: %1; nem történt feltöltés</translation>
    </message>
    <message>
        <source>upload failed</source>
        <translation>a feltöltés nem sikerült</translation>
    </message>
    <message>
        <source>uploaded, but the programs could not be read back</source>
        <translation>feltöltve, de a programok nem olvashatók vissza</translation>
    </message>
    <message>
        <source>uploaded, but the device kept other programs</source>
        <translation>feltöltve, de a készülék más programokat tárolt</translation>
    </message>
    <message>
        <source>; uploaded and verified</source>
        <translation>; feltöltve és ellenőrizve</translation>
    </message>
    <message>
        <source>; would upload</source>
        <translation>; feltöltené</translation>
    </message>
    <message>
        <source>; not brought into agreement</source>
        <translation>; nem sikerült egyeztetni</translation>
    </message>
    <message>
        <source>%1: clock set</source>
        <translation>%1: óra beállítva</translation>
    </message>
    <message>
        <source>%1: the clock was not taken</source>
        <translation>%1: a készülék nem fogadta el az időt</translation>
    </message>
    <message>
        <source>the device %1 is on the port of %2 (line %3): %4 and %5 lead to one port, and a port serves one device</source>
        <translation>a(z) %1 készülék a(z) %2 portján van (%3. sor): %4 és %5 ugyanarra a portra vezet, egy port pedig egy készüléket szolgál ki</translation>
    </message>
    <message>
        <source>%1: interrupted</source>
        <translation>%1: megszakítva</translation>
    </message>
    <message>
        <source>its programs before the upload are in %1</source>
        <translation>a feltöltés előtti programjai itt vannak: %1</translation>
    </message>
    <message>
        <source>it held no programs before the upload</source>
        <translation>a feltöltés előtt nem voltak programjai</translation>
    </message>
    <message>
        <source>no backup was taken (--backup DIR takes one)</source>
        <translation>biztonsági mentés nem készült (a --backup MAPPA készít egyet)</translation>
    </message>
    <message>
        <source>the upload was cut off: the device may hold a mix of new and old programs; %1</source>
        <translation>a feltöltés megszakadt: a készüléken új és régi programok keveréke lehet; %1</translation>
    </message>
    <message>
        <source>; every open port was put back as it was found, and every device is reported above</source>
        <translation>; minden nyitott port visszaállt a talált állapotába, és fent minden készülék szerepel</translation>
    </message>
    <message>
        <source>; its upload was cut off</source>
        <translation>; a feltöltése megszakadt</translation>
    </message>
    <message>
        <source>sun row %1: %2</source>
        <translation>napos sor %1: %2</translation>
    </message>
    <message>
        <source>cannot write the journal %1: %2</source>
        <translation>a(z) %1 napló nem írható: %2</translation>
    </message>
    <message>
        <source>cannot read the journal %1</source>
        <translation>a(z) %1 napló nem olvasható</translation>
    </message>
    <message>
        <source>%1: clock set since the last change of daylight saving time; left as it is</source>
        <translation>%1: az órát a legutóbbi időszámítás-váltás óta beállították; változatlan marad</translation>
    </message>
    <message numerus="yes">
        <source>%n line(s) of the journal %1 are no entries and were skipped</source>
        <translation>
            <numerusform>a(z) %1 napló %n sora nem bejegyzés, kimaradt</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vv::InfoPanel</name>
    <message>
        <source>Answer</source>
        <translation>Válasz</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Mégse</translation>
    </message>
    <message>
        <source>Cancel the transfer</source>
        <translation>Az átvitel megszakítása</translation>
    </message>
    <message>
        <source>Transfer progress</source>
        <translation>Az átvitel állása</translation>
    </message>
    <message>
        <source>%1 %2/%3 %4</source>
        <extracomment>the transfer&apos;s title, then the phase of the command: &quot;2/3 upload&quot;</extracomment>
        <translation>%1 %2/%3 %4</translation>
    </message>
</context>
<context>
    <name>vv::Interruption</name>
    <message>
        <source>; the port was put back as it was found; the device&apos;s programs were backed up whole to %1; the upload was not completed, and no other file was written</source>
        <translation>; a port visszakapta az eredeti beállításait; a készülék programjai teljes egészében elmentve ide: %1; a feltöltés nem fejeződött be, más fájl nem íródott</translation>
    </message>
    <message>
        <source>stopped (signal %1)</source>
        <translation>leállítva (%1. jelzés)</translation>
    </message>
    <message>
        <source>%1; every open port was put back as it was found; a device that was being uploaded may hold a mix of new and old programs</source>
        <translation>%1; minden nyitott port visszakapta az eredeti beállításait; egy éppen feltöltött készüléken új és régi programok keveréke lehet</translation>
    </message>
    <message>
        <source>%1; the port was put back as it was found, no file was written</source>
        <translation>%1; a port visszakapta az eredeti beállításait, fájl nem íródott</translation>
    </message>
    <message>
        <source>interrupted (SIGINT)</source>
        <translation>megszakítva (SIGINT)</translation>
    </message>
    <message>
        <source>terminated (SIGTERM)</source>
        <translation>leállítva (SIGTERM)</translation>
    </message>
    <message>
        <source>hung up (SIGHUP)</source>
        <translation>bontott kapcsolat (SIGHUP)</translation>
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
        <source>&amp;Verify programs</source>
        <translation>Programok &amp;ellenőrzése</translation>
    </message>
    <message>
        <source>Verify &amp;after upload</source>
        <translation>Ellenőrzés feltöltés &amp;után</translation>
    </message>
    <message>
        <source>&amp;Back up before upload</source>
        <translation>&amp;Mentés feltöltés előtt</translation>
    </message>
    <message>
        <source>&amp;Ports…</source>
        <translation>&amp;Portok…</translation>
    </message>
    <message>
        <source>&amp;Import a table...</source>
        <translation>Táblázat &amp;importálása...</translation>
    </message>
    <message>
        <source>&amp;Compare with a file...</source>
        <translation>Összehasonlítás &amp;fájllal...</translation>
    </message>
    <message>
        <source>&amp;Restore from a backup...</source>
        <translation>&amp;Visszaállítás mentésből...</translation>
    </message>
    <message>
        <source>Record a byte &amp;trace of each command</source>
        <translation>Minden parancs &amp;bájtnaplójának rögzítése</translation>
    </message>
    <message>
        <source>&amp;Sun times…</source>
        <translation>&amp;Napidők…</translation>
    </message>
    <message>
        <source>Sun rows of this w&amp;eek</source>
        <translation>E h&amp;ét napos sorai</translation>
    </message>
    <message>
        <source>&amp;Devices…</source>
        <translation>&amp;Készülékek…</translation>
    </message>
</context>
<context>
    <name>vv::NetworkBackend</name>
    <message>
        <source>The network port %1 refused the connection.</source>
        <translation>A(z) %1 hálózati port visszautasította a kapcsolatot.</translation>
    </message>
    <message>
        <source>The host of the network port %1 is not known.</source>
        <translation>A(z) %1 hálózati port gépe ismeretlen.</translation>
    </message>
    <message>
        <source>The network port %1 did not answer within %2 seconds.</source>
        <translation>A(z) %1 hálózati port nem válaszolt %2 másodpercen belül.</translation>
    </message>
    <message>
        <source>The network port %1 could not be reached: %2.</source>
        <translation>A(z) %1 hálózati port nem érhető el: %2.</translation>
    </message>
    <message>
        <source>The network port %1 closed the connection.</source>
        <translation>A(z) %1 hálózati port bontotta a kapcsolatot.</translation>
    </message>
    <message>
        <source>The network port %1 closed the connection: %2</source>
        <translation>A(z) %1 hálózati port bontotta a kapcsolatot: %2</translation>
    </message>
    <message>
        <source>The network port %1 did not confirm the serial line settings (RFC 2217) within %2 seconds.</source>
        <translation>A(z) %1 hálózati port %2 másodpercen belül nem erősítette meg a soros vonal beállításait (RFC 2217).</translation>
    </message>
    <message>
        <source>The network port %1 does not offer serial line control (RFC 2217).</source>
        <translation>A(z) %1 hálózati port nem kínál soros vonalvezérlést (RFC 2217).</translation>
    </message>
    <message>
        <source>The network port %1 did not set 9600 baud, 8 data bits, no parity, one stop bit.</source>
        <translation>A(z) %1 hálózati port nem állította be: 9600 baud, 8 adatbit, paritás nélkül, 1 stopbit.</translation>
    </message>
    <message>
        <source>%1 is not a network port: write socket://HOST:PORT or rfc2217://HOST:PORT, with PORT from 1 to 65535 and nothing after it.</source>
        <translation>%1 nem hálózati port: socket://GÉP:PORT vagy rfc2217://GÉP:PORT alakban adja meg, 1 és 65535 közötti PORT-tal, utána semmivel.</translation>
    </message>
    <message>
        <source>The connection to %1 was stopped.</source>
        <translation>A(z) %1 kapcsolat leállítva.</translation>
    </message>
    <message>
        <source>The network port %1 speaks Telnet: use rfc2217://%2.</source>
        <translation>A(z) %1 hálózati port Telnetet beszél: használja ezt: rfc2217://%2.</translation>
    </message>
    <message numerus="yes">
        <source>no line to set on a raw network port; %n byte(s) the server sent first dropped</source>
        <translation>
            <numerusform>nincs beállítandó vonal a nyers hálózati porton; a szerver által először küldött %n bájt eldobva</numerusform>
        </translation>
    </message>
    <message>
        <source>The network port %1 sent more Telnet negotiation than it reads answers to.</source>
        <translation>A(z) %1 hálózati port több Telnet-egyeztetést küldött, mint ahány választ elolvas.</translation>
    </message>
    <message>
        <source>The read was stopped.</source>
        <translation>Az olvasás leállítva.</translation>
    </message>
</context>
<context>
    <name>vv::NetworkPorts</name>
    <message>
        <source>Network ports cannot be used: the program&apos;s network module (%1) is missing or cannot be loaded. Install the program again.</source>
        <translation>A hálózati portok nem használhatók: a program hálózati modulja (%1) hiányzik vagy nem tölthető be. Telepítse újra a programot.</translation>
    </message>
</context>
<context>
    <name>vv::PortChoiceBox</name>
    <message>
        <source>Serial port</source>
        <translation>Soros port</translation>
    </message>
</context>
<context>
    <name>vv::PortsDialog</name>
    <message>
        <source>Ports</source>
        <translation>Portok</translation>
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
        <source>&amp;Serial ports of this system:</source>
        <translation>A rendszer &amp;soros portjai:</translation>
    </message>
    <message>
        <source>Serial ports of this system</source>
        <translation>A rendszer soros portjai</translation>
    </message>
    <message>
        <source>Device of %1</source>
        <translation>%1 eszköze</translation>
    </message>
    <message>
        <source>network</source>
        <translation>hálózati</translation>
    </message>
</context>
<context>
    <name>vv::Preferences</name>
    <message>
        <source>This choice holds until the program ends, but it could not be saved for the next start.</source>
        <translation>Ez a beállítás a program bezárásáig érvényes, de a következő indításra nem sikerült elmenteni.</translation>
    </message>
</context>
<context>
    <name>vv::ProgramImport</name>
    <message>
        <source>does not agree with %1</source>
        <translation>nem egyezik ezzel: %1</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a program number 1-100</source>
        <translation>„%1” nem programszám (1-100)</translation>
    </message>
    <message>
        <source>missing: the line names no program, nor a bank and row</source>
        <translation>hiányzik: a sor nem nevez meg programot, sem bankot és sort</translation>
    </message>
    <message>
        <source>missing: a bank needs a row</source>
        <translation>hiányzik: a bank mellé sor is kell</translation>
    </message>
    <message>
        <source>missing: a row needs a bank</source>
        <translation>hiányzik: a sor mellé bank is kell</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a bank 1-2</source>
        <translation>„%1” nem bank (1-2)</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a row 1-50</source>
        <translation>„%1” nem sor (1-50)</translation>
    </message>
    <message>
        <source>program %1 is not bank %2 row %3</source>
        <translation>a(z) %1. program nem a(z) %2. bank %3. sora</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a list of outputs 1-8</source>
        <translation>„%1” nem kimenetek listája (1-8)</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not an output mask 0-255</source>
        <translation>„%1” nem kimeneti maszk (0-255)</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a list of days Mo Tu We Th Fr Sa Su</source>
        <translation>„%1” nem a napok listája (Mo Tu We Th Fr Sa Su)</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a day code 0-127</source>
        <translation>„%1” nem napkód (0-127)</translation>
    </message>
    <message>
        <source>missing: a program with outputs needs its days (days or day_code)</source>
        <translation>hiányzik: a kimenettel rendelkező programhoz napok kellenek (days vagy day_code)</translation>
    </message>
    <message>
        <source>missing: a program with outputs needs its time</source>
        <translation>hiányzik: a kimenettel rendelkező programhoz időpont kell</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a time h:mm or h:mm:ss</source>
        <translation>„%1” nem időpont (ó:pp vagy ó:pp:mm)</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a time of day: hour 0-23, minute and second 0-59</source>
        <translation>„%1” nem napszak szerinti időpont: óra 0-23, perc és másodperc 0-59</translation>
    </message>
    <message>
        <source>missing: a program with outputs needs its duration</source>
        <translation>hiányzik: a kimenettel rendelkező programhoz időtartam kell</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a duration 1-65535 seconds</source>
        <translation>„%1” nem időtartam (1-65535 másodperc)</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not one character</source>
        <translation>„%1” nem egyetlen karakter</translation>
    </message>
    <message>
        <source>no header line naming the columns</source>
        <translation>nincs az oszlopokat megnevező fejléc</translation>
    </message>
    <message>
        <source>named twice in the header</source>
        <translation>kétszer szerepel a fejlécben</translation>
    </message>
    <message>
        <source>no column names the program: program, or bank and row</source>
        <translation>egyik oszlop sem nevezi meg a programot: program, vagy bank és row</translation>
    </message>
    <message>
        <source>no column gives the outputs: outputs or output_mask</source>
        <translation>egyik oszlop sem adja meg a kimeneteket: outputs vagy output_mask</translation>
    </message>
    <message>
        <source>not UTF-8 text</source>
        <translation>nem UTF-8 szöveg</translation>
    </message>
    <message>
        <source>program %1 is already set on line %2</source>
        <translation>a(z) %1. programot már megadta a(z) %2. sor</translation>
    </message>
    <message>
        <source>a quoted field is not closed</source>
        <translation>egy idézőjeles mező nincs lezárva</translation>
    </message>
    <message>
        <source>holds the control character U+%1 at character %2</source>
        <translation>vezérlőkaraktert (U+%1) tartalmaz a(z) %2. karakternél</translation>
    </message>
    <message>
        <source>holds &quot;%1&quot; at character %2, which a program file cannot hold</source>
        <translation>a(z) %2. karaktere, &quot;%1&quot;, nem írható programfájlba</translation>
    </message>
    <message>
        <source>program %1 would not read back from a program file as it is</source>
        <translation>a(z) %1. program nem olvasható vissza változatlanul a programfájlból</translation>
    </message>
</context>
<context>
    <name>vv::ProgramListScreen</name>
    <message>
        <source>Programs of the bank</source>
        <translation>A bank programjai</translation>
    </message>
    <message>
        <source>Computed from the sun&apos;s times</source>
        <translation>A nap járásából számítva</translation>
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
    <message>
        <source>CSV with semicolons, for spreadsheets</source>
        <translation>CSV pontosvesszővel, táblázatkezelőkhöz</translation>
    </message>
    <message>
        <source>%1 already exists. Replace it?</source>
        <translation>A(z) %1 már létezik. Lecseréli?</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exportálás</translation>
    </message>
</context>
<context>
    <name>vv::SerialPort</name>
    <message>
        <source>There is no serial port %1.</source>
        <translation>Nincs %1 soros port.</translation>
    </message>
    <message>
        <source>The serial port %1 is in use by another program.</source>
        <translation>A(z) %1 soros portot egy másik program használja.</translation>
    </message>
    <message>
        <source>The serial port %1 could not be opened: %2.</source>
        <translation>A(z) %1 soros port nem nyitható meg: %2.</translation>
    </message>
    <message>
        <source>Permission to use the serial port %1 was denied.</source>
        <translation>A(z) %1 soros port használata nem engedélyezett.</translation>
    </message>
    <message>
        <source> Its group is %1: add your user to it (sudo adduser $USER %1) and log in again.</source>
        <translation> A csoportja %1: vegye fel a felhasználóját ebbe a csoportba (sudo adduser $USER %1), majd jelentkezzen be újra.</translation>
    </message>
    <message>
        <source>The path of the serial port %1 is too long for the name of its lock file; use a shorter path or link to it.</source>
        <translation>A(z) %1 soros port útvonala túl hosszú a zárolófájl nevéhez; használjon rövidebb útvonalat, vagy hivatkozzon rá egy linkkel.</translation>
    </message>
    <message>
        <source>The settings of the serial port could not be read: %1.</source>
        <translation>A soros port beállításai nem olvashatók: %1.</translation>
    </message>
    <message>
        <source>The serial port does not take 9600 baud, 8 data bits, no parity, one stop bit: %1.</source>
        <translation>A soros port nem fogadja el a 9600 baud, 8 adatbit, paritás nélkül, 1 stopbit beállítást: %1.</translation>
    </message>
</context>
<context>
    <name>vv::SunCli</name>
    <message>
        <source>--zone %1 is not a time zone the system knows, such as Europe/Budapest</source>
        <translation>a --zone %1 nem ismert időzóna; ilyen például: Europe/Budapest</translation>
    </message>
    <message>
        <source>--%1 takes a date YYYY-MM-DD</source>
        <translation>a --%1 értéke dátum: ÉÉÉÉ-HH-NN</translation>
    </message>
    <message>
        <source>--times takes no files, --rule or --week</source>
        <translation>a --times mellé nem kell fájl, --rule vagy --week</translation>
    </message>
    <message>
        <source>--times needs --place LAT,LON</source>
        <translation>a --times mellé --place SZÉLESSÉG,HOSSZÚSÁG kell</translation>
    </message>
    <message>
        <source>--days takes a number 1 to %1</source>
        <translation>a --days értéke 1 és %1 közötti szám</translation>
    </message>
    <message>
        <source>--csv, --place, --from and --days go with --times</source>
        <translation>a --csv, --place, --from és --days a --times mellé való</translation>
    </message>
    <message>
        <source>sun needs IN.dat OUT.dat, or --times</source>
        <translation>a sun parancsnak BE.dat KI.dat kell, vagy --times</translation>
    </message>
    <message>
        <source>sun needs at least one --rule</source>
        <translation>a sun parancsnak legalább egy --rule kell</translation>
    </message>
    <message>
        <source>--rule %1: %2</source>
        <translation>--rule %1: %2</translation>
    </message>
    <message>
        <source>cannot read the program file %1</source>
        <translation>a(z) %1 programfájl nem olvasható</translation>
    </message>
    <message>
        <source>nothing written</source>
        <translation>semmi sem íródott ki</translation>
    </message>
    <message numerus="yes">
        <source>the week of %1 written into %n row(s)</source>
        <translation>
            <numerusform>a(z) %1 kezdetű hét %n sorba írva</numerusform>
        </translation>
    </message>
    <message>
        <source>date        sunrise   sunset    dawn      dusk</source>
        <translation>dátum       napkelte  napnyugta hajnal    alkony</translation>
    </message>
</context>
<context>
    <name>vv::SunRule</name>
    <message>
        <source>&quot;%1&quot; is not key=value</source>
        <translation>„%1” nem kulcs=érték alakú</translation>
    </message>
    <message>
        <source>%1 is given twice</source>
        <translation>a(z) %1 kétszer szerepel</translation>
    </message>
    <message>
        <source>outputs takes numbers 1 to 8, such as 2,3</source>
        <translation>az outputs értéke 1 és 8 közötti számok, például 2,3</translation>
    </message>
    <message>
        <source>place takes latitude,longitude in degrees (north and east positive), such as 47.4979,19.0402</source>
        <translation>a place értéke szélesség,hosszúság fokban (észak és kelet pozitív), például 47.4979,19.0402</translation>
    </message>
    <message>
        <source>%1 takes a time such as 23:00, or sunrise, sunset, civil-dawn or civil-dusk with an offset of at most 12 hours such as +15m or -1h30m</source>
        <translation>a(z) %1 értéke időpont, például 23:00, vagy sunrise, sunset, civil-dawn, civil-dusk legfeljebb 12 órás eltolással, például +15m vagy -1h30m</translation>
    </message>
    <message>
        <source>rows takes rows and ranges of rows such as 2-44..2-50 or 1-05,1-07</source>
        <translation>a rows értéke sorok és sortartományok, például 2-44..2-50 vagy 1-05,1-07</translation>
    </message>
    <message>
        <source>rows names a row twice</source>
        <translation>a rows egy sort kétszer nevez meg</translation>
    </message>
    <message>
        <source>unknown key %1</source>
        <translation>ismeretlen kulcs: %1</translation>
    </message>
    <message>
        <source>%1 is missing</source>
        <translation>hiányzik: %1</translation>
    </message>
    <message>
        <source>rules %1 and %2 both name row %3</source>
        <translation>a(z) %1. és a(z) %2. szabály is a(z) %3 sort nevezi meg</translation>
    </message>
    <message>
        <source>the rule %1 needs %2 rows for the week of %3, and names %4</source>
        <translation>a(z) %1 szabálynak %2 sor kell a(z) %3 hetére, de csak %4 sort nevez meg</translation>
    </message>
    <message>
        <source>the sun&apos;s %1 falls on another day</source>
        <translation>a nap %1 eseménye másik napra esik</translation>
    </message>
    <message>
        <source>the sun does not set</source>
        <translation>a nap nem nyugszik le</translation>
    </message>
    <message>
        <source>the sun does not rise</source>
        <translation>a nap nem kel fel</translation>
    </message>
    <message>
        <source>the sky stays lighter than civil dusk</source>
        <translation>az ég világosabb marad a polgári alkonynál</translation>
    </message>
    <message>
        <source>the sky stays darker than civil dawn</source>
        <translation>az ég sötétebb marad a polgári hajnalnál</translation>
    </message>
    <message>
        <source>the off time comes before the on time</source>
        <translation>a kikapcsolás a bekapcsolás előtt van</translation>
    </message>
    <message>
        <source>on for longer than 65535 s</source>
        <translation>65535 mp-nél tovább lenne bekapcsolva</translation>
    </message>
    <message>
        <source>%1: capped at 65535 s, %2</source>
        <translation>%1: 65535 mp-re rövidítve, %2</translation>
    </message>
    <message>
        <source>%1: left out, %2</source>
        <translation>%1: kihagyva, %2</translation>
    </message>
    <message numerus="yes">
        <source>%n row(s) of the rules (%1) hold programs that no sun rule wrote (other outputs, or not timed): they are left as they are and nothing was computed</source>
        <translation>
            <numerusform>A szabályok %n sora (%1) olyan programot tartalmaz, amelyet nem napszabály írt (más kimenetek, vagy nem időzített): ezek változatlanok maradnak, és nem történt számítás</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vv::SunTimesDialog</name>
    <message>
        <source>Sun times</source>
        <translation>Napidők</translation>
    </message>
    <message>
        <source>&amp;Outputs:</source>
        <translation>&amp;Kimenetek:</translation>
    </message>
    <message>
        <source>&amp;Place (latitude, longitude; north and east positive):</source>
        <translation>&amp;Hely (szélesség, hosszúság; észak és kelet pozitív):</translation>
    </message>
    <message>
        <source>O&amp;n (23:00, or sunrise, sunset, civil-dawn, civil-dusk with +/- an offset):</source>
        <translation>&amp;Be (23:00, vagy sunrise, sunset, civil-dawn, civil-dusk +/- eltolással):</translation>
    </message>
    <message>
        <source>O&amp;ff:</source>
        <translation>K&amp;i:</translation>
    </message>
    <message>
        <source>&amp;Rows of the rule (replaced):</source>
        <translation>A szabály &amp;sorai (felülíródnak):</translation>
    </message>
    <message>
        <source>&amp;Week of:</source>
        <translation>Hé&amp;t napja:</translation>
    </message>
    <message>
        <source>On</source>
        <translation>Be</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Ki</translation>
    </message>
    <message>
        <source>Duration</source>
        <translation>Időtartam</translation>
    </message>
    <message>
        <source>Note</source>
        <translation>Megjegyzés</translation>
    </message>
    <message>
        <source>The week, in the time zone %1:</source>
        <translation>A hét, a(z) %1 időzónában:</translation>
    </message>
    <message>
        <source>The year:</source>
        <translation>Az év:</translation>
    </message>
    <message>
        <source>The week needs %1 rows; the rule names %2.</source>
        <translation>A héthez %1 sor kell; a szabály %2 sort nevez meg.</translation>
    </message>
</context>
<context>
    <name>vv::SunYearPlot</name>
    <message>
        <source>computing the year…</source>
        <translation>az év számítása…</translation>
    </message>
    <message>
        <source>on</source>
        <translation>be</translation>
    </message>
    <message>
        <source>off</source>
        <translation>ki</translation>
    </message>
</context>
<context>
    <name>vv::TMyForm</name>
    <message>
        <source>The ports file cannot be written.</source>
        <translation>A portfájl nem írható.</translation>
    </message>
    <message>
        <source>A USB serial adapter is connected:
%1

Use it as COM1? The choice is written to the ports file, and the Ports dialog changes it.</source>
        <translation>Egy USB-s soros átalakító csatlakozik:
%1

Ez legyen a COM1? A választás a portfájlba kerül, és a Portok ablakban módosítható.</translation>
    </message>
    <message>
        <source>Ports</source>
        <translation>Portok</translation>
    </message>
    <message>
        <source>The program file %1 cannot be read.</source>
        <translation>A(z) %1 programfájl nem olvasható.</translation>
    </message>
    <message>
        <source>Compare with a file</source>
        <translation>Összehasonlítás fájllal</translation>
    </message>
    <message>
        <source>The table holds the same programs as %1.</source>
        <translation>A táblázatban ugyanazok a programok vannak, mint a(z) %1 fájlban.</translation>
    </message>
    <message>
        <source>These programs differ from %1:</source>
        <translation>Ezek a programok eltérnek a(z) %1 fájltól:</translation>
    </message>
    <message>
        <source>Table</source>
        <translation>Táblázat</translation>
    </message>
    <message>
        <source>The port %1 cannot be opened: %2</source>
        <translation>A(z) %1 port nem nyitható meg: %2</translation>
    </message>
    <message>
        <source>No sun rule is kept for this program file: set one with Sun times.</source>
        <translation>Ehhez a programfájlhoz nincs napos szabály: a Napidők menüponttal adhat meg egyet.</translation>
    </message>
    <message>
        <source>computed from the sun</source>
        <translation>a nap járásából számítva</translation>
    </message>
    <message>
        <source>Rows %1 hold programs that the rule did not write. Replace them with the rule&apos;s programs?</source>
        <translation>A(z) %1 sorokban olyan programok vannak, amelyeket nem a szabály írt. Lecseréli őket a szabály programjaira?</translation>
    </message>
    <message>
        <source>Sun times</source>
        <translation>Napidők</translation>
    </message>
    <message>
        <source>The time switch on %1: %2.</source>
        <translation>A(z) %1 porton lévő kapcsolóóra: %2.</translation>
    </message>
    <message>
        <source>Set its clock now?</source>
        <translation>Beállítja most az óráját?</translation>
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
        <source>PC</source>
        <translation>PC</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>Készülék</translation>
    </message>
    <message>
        <source>Differing programs</source>
        <translation>Eltérő programok</translation>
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
    <message>
        <source>Week chart</source>
        <translation>Heti diagram</translation>
    </message>
    <message>
        <source>Tab selects the next firing, Ctrl with the arrow keys moves it or changes its duration, Enter opens it in the list, Ctrl+Tab leaves the chart.</source>
        <translation>A Tab a következő kapcsolást jelöli ki, a Ctrl és a nyílbillentyűk áthelyezik vagy módosítják az időtartamát, az Enter megnyitja a listában, a Ctrl+Tab kilép a diagramból.</translation>
    </message>
    <message>
        <source>snap 1 min</source>
        <translation>lépés 1 perc</translation>
    </message>
    <message>
        <source>snap 1 s</source>
        <translation>lépés 1 mp</translation>
    </message>
    <message>
        <source>%1 s, %2</source>
        <extracomment>a resize&apos;s label: the new duration, then the snap</extracomment>
        <translation>%1 mp, %2</translation>
    </message>
    <message>
        <source>%1 %2, %3</source>
        <extracomment>a move&apos;s label: the day and time the program lands on, then the snap</extracomment>
        <translation>%1 %2, %3</translation>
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
    <message>
        <source>Week chart</source>
        <translation>Heti diagram</translation>
    </message>
    <message>
        <source>&amp;Print...</source>
        <translation>&amp;Nyomtatás...</translation>
    </message>
    <message>
        <source>Print the banks shown</source>
        <translation>A látható bankok nyomtatása</translation>
    </message>
    <message>
        <source>Bank shown</source>
        <translation>Megjelenített bank</translation>
    </message>
    <message>
        <source>Days shown</source>
        <translation>Megjelenített napok</translation>
    </message>
    <message>
        <source>from %1:</source>
        <translation>%1 óta:</translation>
    </message>
    <message>
        <source>The programs cannot change while the device works with them.</source>
        <translation>A programok nem módosíthatók, amíg a készülék dolgozik velük.</translation>
    </message>
    <message>
        <source>The bank is full: delete a program first.</source>
        <translation>A bank megtelt: előbb töröljön egy programot.</translation>
    </message>
    <message>
        <source>The duration must be 1-65535 seconds.</source>
        <translation>Az időtartam 1-65535 másodperc lehet.</translation>
    </message>
    <message>
        <source>A program of several days moves to one day only as a copy (hold Ctrl).</source>
        <translation>Több napos program csak másolatként kerülhet egy napra (tartsa lenyomva a Ctrl billentyűt).</translation>
    </message>
    <message>
        <source>Choose at least one.</source>
        <translation>Legalább egyet válasszon.</translation>
    </message>
    <message>
        <source>Select a program first.</source>
        <translation>Előbb jelöljön ki egy programot.</translation>
    </message>
    <message>
        <source>Type the amount as +hh:mm:ss or -hh:mm:ss.</source>
        <translation>Az eltolást +óó:pp:mm vagy -óó:pp:mm alakban adja meg.</translation>
    </message>
    <message>
        <source>Copy to &amp;days...</source>
        <translation>Másolás &amp;napokra...</translation>
    </message>
    <message>
        <source>Copy to &amp;outputs...</source>
        <translation>Másolás &amp;kimenetekre...</translation>
    </message>
    <message>
        <source>D&amp;uplicate</source>
        <translation>&amp;Kettőzés</translation>
    </message>
    <message>
        <source>&amp;Shift by...</source>
        <translation>&amp;Eltolás...</translation>
    </message>
    <message>
        <source>Set du&amp;ration...</source>
        <translation>Időtartam &amp;beállítása...</translation>
    </message>
    <message>
        <source>De&amp;lete</source>
        <translation>&amp;Törlés</translation>
    </message>
    <message>
        <source>Open in the &amp;list</source>
        <translation>Megnyitás a &amp;listában</translation>
    </message>
    <message>
        <source>Copy to outputs</source>
        <translation>Másolás kimenetekre</translation>
    </message>
    <message>
        <source>Copy to days</source>
        <translation>Másolás napokra</translation>
    </message>
    <message>
        <source>Output %1</source>
        <translation>%1. kimenet</translation>
    </message>
    <message>
        <source>&amp;Add them to the program</source>
        <translation>&amp;Hozzáadás a programhoz</translation>
    </message>
    <message>
        <source>&amp;Make a copy for them</source>
        <translation>&amp;Másolat készítése ezekre</translation>
    </message>
    <message>
        <source>Shift by</source>
        <translation>Eltolás</translation>
    </message>
    <message>
        <source>Amount (+hh:mm:ss or -hh:mm:ss):</source>
        <translation>Eltolás (+óó:pp:mm vagy -óó:pp:mm):</translation>
    </message>
    <message>
        <source>Set the duration</source>
        <translation>Időtartam beállítása</translation>
    </message>
    <message>
        <source>Duration (seconds):</source>
        <translation>Időtartam (másodperc):</translation>
    </message>
    <message>
        <source>A minute earlier</source>
        <translation>Egy perccel korábban</translation>
    </message>
    <message>
        <source>A minute later</source>
        <translation>Egy perccel később</translation>
    </message>
    <message>
        <source>An hour earlier</source>
        <translation>Egy órával korábban</translation>
    </message>
    <message>
        <source>An hour later</source>
        <translation>Egy órával később</translation>
    </message>
    <message>
        <source>A second longer</source>
        <translation>Egy másodperccel hosszabb</translation>
    </message>
    <message>
        <source>A second shorter</source>
        <translation>Egy másodperccel rövidebb</translation>
    </message>
    <message>
        <source>A minute longer</source>
        <translation>Egy perccel hosszabb</translation>
    </message>
    <message>
        <source>A minute shorter</source>
        <translation>Egy perccel rövidebb</translation>
    </message>
    <message>
        <source>&amp;New programs:</source>
        <translation>Ú&amp;j programok:</translation>
    </message>
    <message>
        <source>Duration of new programs</source>
        <translation>Az új programok időtartama</translation>
    </message>
    <message>
        <source>S&amp;tep</source>
        <translation>&amp;Léptetés</translation>
    </message>
</context>
<context>
    <name>vv::WindowShutdown</name>
    <message>
        <source>The programs changed before the program was last ended from outside were kept in %1. Load them?</source>
        <translation>A program legutóbbi kívülről történt leállítása előtt módosított programok ide kerültek: %1. Betölti őket?</translation>
    </message>
    <message>
        <source>recovered</source>
        <translation>helyreállítva</translation>
    </message>
    <message>
        <source>A transfer is running. Stop it and end the session?</source>
        <translation>Átvitel van folyamatban. Leállítja, és befejezi a munkamenetet?</translation>
    </message>
    <message>
        <source>A transfer is running. Stop it and close the window?</source>
        <translation>Átvitel van folyamatban. Megszakítja, és bezárja az ablakot?</translation>
    </message>
</context>
</TS>
