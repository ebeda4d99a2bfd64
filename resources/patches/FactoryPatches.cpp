// The factory patches: one pattern with its sound per patch, in the styles
// these machines are known for. Step strings read left to right, one
// character per step; with the sixteenth grid a beat is four characters and
// a two-bar pattern is written as two strings of one bar each.

#include "FactoryPatch.h"

namespace kqvpatch {
namespace {

using namespace kqv;

const std::vector<FactoryPatch> kPatches = {
    // Four-on-the-floor 909 house: kick on every beat, clap on two and four,
    // open hats on the off-beats, closed hats filling the sixteenths.
    {"House Classic 909",
     Grid::sixteenths, 0, Model::tr909, {},
     {
         {AC, "x...x...x...x..."},
         {BD, "x...x...x...x..."},
         {CP, "....x.......x..."},
         {OH, "..x...x...x...x."},
         {CH, "xx.xxx.xxx.xxx.x"},
     },
     {
         {kAClevel, 0.55f},
         {kBDlevel, 0.65f}, {kBDtone, 0.55f}, {kBDdecay, 0.6f}, {kBDtune, 0.45f},
         {kCPlevel, 0.5f}, {kCPSwitch, 1.0f},
         {kOHlevel, 0.85f}, {kOHdecay, 0.45f},
         {kCHlevel, 0.5f}, {kCHdecay, 0.35f},
     }},

    // Deep house on the 808: a soft round kick, clap, rim shots and congas
    // around off-beat closed hats. Its shuffle amount swings the sixteenths.
    {"Deep House 808",
     Grid::sixteenths, 16, Model::tr808, {},
     {
         {AC, "x...x...x...x..."},
         {BD, "x...x...x...x..."},
         {MT, "...x......x..x.."},
         {HT, ".x.....x.....x.."},
         {RS, "......x.......x."},
         {CP, "....x.......x..."},
         {CH, "..x...x...x...x."},
     },
     {
         {kAClevel, 0.45f},
         {kBDlevel, 1.0f}, {kBDtone, 0.25f}, {kBDdecay, 0.65f}, {kBDtune, 0.45f},
         {kMTlevel, 0.45f}, {kMTtuning, 0.45f}, {kMTdecay, 0.45f},
         {kHTlevel, 0.4f}, {kHTtuning, 0.55f}, {kHTdecay, 0.4f},
         {kRSSwitch, 1.0f}, {kRSlevel, 0.6f},
         {kCPSwitch, 1.0f}, {kCPlevel, 0.5f},
         {kCHlevel, 0.7f}, {kCHdecay, 0.3f},
     }},

    // Driving 909 techno over two bars: a long punchy kick, rim shot
    // syncopation, sixteenth hats with open off-beats, claps in the second bar.
    {"Techno Warehouse 909",
     Grid::sixteenths, 0, Model::tr909, {},
     {
         {AC, "x...x...x...x..." "x...x...x...x..."},
         {BD, "x...x...x...x..." "x...x...x...x.x."},
         {RS, "...x..x....x.x.." "...x..x....x..x."},
         {CP, "................" "....x.......x..."},
         {OH, "..x...x...x...x." "..x...x...x...x."},
         {CH, "xx.xxx.xxx.xxx.x" "xx.xxx.xxx.xxx.x"},
     },
     {
         {kAClevel, 0.6f},
         {kBDlevel, 0.7f}, {kBDtone, 0.7f}, {kBDdecay, 0.75f}, {kBDtune, 0.35f},
         {kRSlevel, 0.55f},
         {kCPSwitch, 1.0f}, {kCPlevel, 0.5f},
         {kOHlevel, 0.85f}, {kOHdecay, 0.5f},
         {kCHlevel, 0.45f}, {kCHdecay, 0.3f},
     }},

    // Electro on the 808: the broken kick, snare and clap on two and four,
    // sixteenth hats, a cowbell figure and a tom run closing the second bar.
    {"Electro 808 Funk",
     Grid::sixteenths, 0, Model::tr808, {},
     {
         {AC, "x...x.x...x.x..." "x...x.x...x.x..."},
         {BD, "x.....x...x....." "x.....x...x....."},
         {SD, "....x.......x..." "....x.......x..."},
         {LT, "................" "...............x"},
         {MT, "................" ".............x.."},
         {HT, "................" "...........x...."},
         {CP, "....x.......x..." "....x.......x..."},
         {CB, "..x..x....x....." "..x..x....x....."},
         {OH, "................" "..............x."},
         {CH, "xxxxxxxxxxxxxxxx" "xxxxxxxxxxxxxx.x"},
     },
     {
         {kAClevel, 0.5f},
         {kBDlevel, 1.0f}, {kBDtone, 0.3f}, {kBDdecay, 0.7f}, {kBDtune, 0.4f},
         {kSDlevel, 0.35f}, {kSDtune, 0.55f}, {kSDtone, 0.4f}, {kSDsnappy, 0.6f},
         {kLTSwitch, 1.0f}, {kLTlevel, 0.55f}, {kLTtuning, 0.45f}, {kLTdecay, 0.55f},
         {kMTSwitch, 1.0f}, {kMTlevel, 0.55f}, {kMTtuning, 0.5f}, {kMTdecay, 0.55f},
         {kHTSwitch, 1.0f}, {kHTlevel, 0.55f}, {kHTtuning, 0.55f}, {kHTdecay, 0.55f},
         {kCPSwitch, 1.0f}, {kCPlevel, 0.45f},
         {kCBlevel, 0.45f},
         {kOHlevel, 0.75f}, {kOHdecay, 0.5f},
         {kCHlevel, 0.4f}, {kCHdecay, 0.25f},
     }},

    // Hip-hop boom bap on the 808: a long low kick, hard snare on the
    // backbeat with a ghost note, eighth-note hats. Its shuffle amount swings
    // the sixteenths.
    {"Hip-Hop Boom Bap 808",
     Grid::sixteenths, 24, Model::tr808, {},
     {
         {AC, "x...x..x..x.x..." "x...x..x..x.xx.."},
         {BD, "x......x..x....." "x......x..x..x.."},
         {SD, "....X.......X..." "....X.......X..x"},
         {CP, "....x.......x..." "....x.......x..."},
         {OH, "................" "..............x."},
         {CH, "x.x.x.x.x.x.x.x." "x.x.x.x.x.x.x..."},
     },
     {
         {kAClevel, 0.45f},
         {kBDlevel, 1.0f}, {kBDtone, 0.15f}, {kBDdecay, 0.85f}, {kBDtune, 0.35f},
         {kSDlevel, 0.4f}, {kSDtune, 0.45f}, {kSDtone, 0.5f}, {kSDsnappy, 0.55f},
         {kCPSwitch, 1.0f}, {kCPlevel, 0.4f},
         {kOHlevel, 0.7f}, {kOHdecay, 0.4f},
         {kCHlevel, 0.45f}, {kCHdecay, 0.35f},
     }},

    // A funky 909 breakbeat: syncopated kicks, backbeat snares with ghost
    // notes around them, sixteenth hats and an open hat at the turnaround.
    {"Breakbeat Funk 909",
     Grid::sixteenths, 0, Model::tr909, {},
     {
         {AC, "....x.......x..." "....x.......x..."},
         {BD, "x.x.......x....." "x.x.......x.x..."},
         {SD, "....X..x.x..X..x" "....X..x.x..X..."},
         {OH, "................" "..............x."},
         {CH, "xxxxxxxxxxxxxxxx" "xxxxxxxxxxxxxx.x"},
     },
     {
         {kAClevel, 0.5f},
         {kBDlevel, 0.7f}, {kBDtone, 0.6f}, {kBDdecay, 0.45f},
         {kSDlevel, 0.45f}, {kSDtune, 0.55f}, {kSDtone, 0.55f}, {kSDsnappy, 0.65f},
         {kOHlevel, 0.8f}, {kOHdecay, 0.45f},
         {kCHlevel, 0.45f}, {kCHdecay, 0.3f},
     }},

    // A shuffled two-step garage groove, written on the triplet-sixteenth
    // grid (six steps a beat) so every hat swings: closed hats on the swung
    // sixteenths, open hats on the off-beats, the kick skipping beat three.
    {"Garage Shuffle 909",
     Grid::tripletSixteenths, 0, Model::tr909, {},
     {
         {AC, "x.....x....x...x..x....."},
         {BD, "x..........x...x........"},
         {SD, "......x...........x....."},
         {RS, "..............x........x"},
         {CP, "......x...........x....."},
         {OH, "...x.....x.....x.....x.."},
         {CH, "x.x..xx.x..xx.x..xx.x..x"},
     },
     {
         {kAClevel, 0.5f},
         {kBDlevel, 0.7f}, {kBDtone, 0.6f}, {kBDdecay, 0.45f},
         {kSDlevel, 0.5f}, {kSDtune, 0.6f},
         {kRSlevel, 0.55f},
         {kCPSwitch, 1.0f}, {kCPlevel, 0.45f},
         {kOHlevel, 0.8f}, {kOHdecay, 0.35f},
         {kCHlevel, 0.5f}, {kCHdecay, 0.3f},
     }},

    // 909 flams: flammed backbeat snares, hats doubled on the off-beats and a
    // flammed snare roll into the next bar. The flam amount knob sets how far
    // behind each hit its repeat falls.
    {"Flam Fill 909",
     Grid::sixteenths, 0, Model::tr909, {},
     {
         {AC, "x...x...x...x..." "x...x...x...xxxx"},
         {BD, "x...x...x...x..." "x...x...x...x..."},
         {SD, "....F.......F..." "....F...x.x.ffff"},
         {CH, "xxfxxxfxxxfxxxfx" "xxfxxxfxxxfx...."},
     },
     {
         {kAClevel, 0.5f},
         {kBDlevel, 0.7f}, {kBDtone, 0.6f}, {kBDdecay, 0.55f},
         {kSDlevel, 0.45f}, {kSDtune, 0.55f}, {kSDtone, 0.5f}, {kSDsnappy, 0.7f},
         {kCHlevel, 0.45f}, {kCHdecay, 0.3f},
     }},

    // Techno through the filter effect: hats, clap and rim shots run through
    // the resonant low-pass while the kick stays dry. The PCF row opens the
    // filter on every off-beat, and recorded automation sweeps the cutoff up
    // through the first bar and down through the second.
    {"Filter Sweep Techno 909",
     Grid::sixteenths, 0, Model::tr909, {},
     {
         {AC, "x...x...x...x..." "x...x...x...x..."},
         {BD, "x...x...x...x..." "x...x...x...x..."},
         {RS, "...x..x....x..x." "...x..x....x.x.."},
         {CP, "....x.......x..." "....x.......x..."},
         {OH, "..x...x...x...x." "..x...x...x...x."},
         {CH, "xx.xxx.xxx.xxx.x" "xx.xxx.xxx.xxx.x"},
         {PCFRow, "..x...x...x...x." "..x...x...x...x."},
     },
     {
         {kAClevel, 0.5f},
         {kBDlevel, 0.65f}, {kBDtone, 0.65f}, {kBDdecay, 0.7f}, {kBDtune, 0.4f},
         {kRSlevel, 0.45f},
         {kCPSwitch, 1.0f}, {kCPlevel, 0.45f},
         {kOHlevel, 0.7f}, {kOHdecay, 0.5f},
         {kCHlevel, 0.4f}, {kCHdecay, 0.3f},
         {kPCFenable, 1.0f}, {kPCFmode, 1.0f},
         {kPCFcutoff, 0.5f}, {kPCFresonance, 0.5f}, {kPCFamount, 0.3f},
         {kPCFattack, 0.05f}, {kPCFdecay, 0.3f}, {kPCFmangle, 0.1f},
         {kBDfx, 0.0f}, {kSDfx, 0.0f},
     },
     {},
     {
         {kPCFcutoff, {0.20f, 0.24f, 0.28f, 0.32f, 0.36f, 0.40f, 0.44f, 0.48f,
                       0.52f, 0.56f, 0.60f, 0.64f, 0.68f, 0.72f, 0.76f, 0.80f,
                       0.80f, 0.76f, 0.72f, 0.68f, 0.64f, 0.60f, 0.56f, 0.52f,
                       0.48f, 0.44f, 0.40f, 0.36f, 0.32f, 0.28f, 0.24f, 0.20f}},
     }},

    // Acid house on the 606: four-on-the-floor kick, sixteenth hats with open
    // off-beats, snare with ghost notes, toms and a cymbal on the one. The
    // parts the 606 lacks (mid tom, rim shot, clap, cow bell) are the 808's.
    {"Acid House 606",
     Grid::sixteenths, 0, Model::tr606,
     {{MT, Model::tr808}, {RS, Model::tr808}, {CP, Model::tr808}, {CB, Model::tr808}},
     {
         {AC, "x...x...x...x..."},
         {BD, "x...x...x...x..."},
         {SD, "....x..x....x..x"},
         {LT, "......x......x.."},
         {HT, "...x.......x...."},
         {CY, "x..............."},
         {OH, "..x...x...x...x."},
         {CH, "xx.xxx.xxx.xxx.x"},
     },
     {
         {kAClevel, 0.55f},
         {kBDlevel, 0.95f}, {kBDtone, 0.5f}, {kBDdecay, 0.55f},
         {kSDlevel, 0.45f}, {kSDtone, 0.45f}, {kSDsnappy, 0.6f},
         {kLTlevel, 0.6f}, {kLTtuning, 0.45f},
         {kHTlevel, 0.55f}, {kHTtuning, 0.55f},
         {kCYlevel, 0.45f}, {kCYdecay, 0.6f},
         {kOHlevel, 0.7f}, {kOHdecay, 0.45f},
         {kCHlevel, 0.4f}, {kCHdecay, 0.3f},
         {kCPSwitch, 1.0f}, {kRSSwitch, 1.0f},
     }},

    // Synth pop on the 505 set: kick and snare with clap, eighth hats, a
    // cow bell and a tom run into the next bar.
    {"Synth Pop 505",
     Grid::sixteenths, 0, Model::set505, {},
     {
         {AC, "x...x.x.x...x..."},
         {BD, "x.....x.x......."},
         {SD, "....x.......x..."},
         {LT, "...............x"},
         {MT, "..............x."},
         {HT, ".............x.."},
         {CP, "....x.......x..."},
         {CB, "..x.......x....."},
         {OH, "..............x."},
         {CH, "x.x.x.x.x.x.x..."},
     },
     {
         {kAClevel, 0.5f},
         {kBDlevel, 0.75f}, {kBDtone, 0.0f}, {kBDdecay, 0.8f},
         {kSDlevel, 0.7f}, {kSDtone, 0.0f}, {kSDsnappy, 0.85f},
         {kLTSwitch, 1.0f}, {kLTlevel, 0.6f}, {kLTdecay, 0.7f},
         {kMTSwitch, 1.0f}, {kMTlevel, 0.6f}, {kMTdecay, 0.7f},
         {kHTSwitch, 1.0f}, {kHTlevel, 0.6f}, {kHTdecay, 0.7f},
         {kCPSwitch, 1.0f}, {kCPlevel, 0.45f},
         {kCBlevel, 0.5f},
         {kOHlevel, 0.75f}, {kOHdecay, 0.7f},
         {kCHlevel, 0.45f}, {kCHdecay, 0.6f},
     }},

    // Hi-NRG disco on the 707 set: four-on-the-floor, snare and clap on two
    // and four, open hats on the off-beats, tambourine, a crash on the one
    // and a tom fill at the end of the second bar.
    {"Hi-NRG Disco 707",
     Grid::sixteenths, 0, Model::set707, {},
     {
         {AC, "....x.......x..." "....x.......x..."},
         {BD, "x...x...x...x..." "x...x...x...x..."},
         {SD, "....x.......x..." "....x.......x..."},
         {LT, "................" "..............xx"},
         {MT, "................" "............xx.."},
         {HT, "...x...x...x...x" "...x...x...x...x"},
         {CP, "....x.......x..." "....x.......x..."},
         {CY, "x..............." "................"},
         {OH, "..x...x...x...x." "..x...x...x...x."},
         {CH, "xx.xxx.xxx.xxx.x" "xx.xxx.xxx.xxx.x"},
     },
     {
         {kAClevel, 0.5f},
         {kBDlevel, 0.8f}, {kBDtone, 0.0f}, {kBDdecay, 0.7f},
         {kSDlevel, 0.7f}, {kSDtone, 0.0f}, {kSDsnappy, 0.8f},
         {kLTSwitch, 1.0f}, {kLTlevel, 0.5f}, {kLTdecay, 0.7f},
         {kMTSwitch, 1.0f}, {kMTlevel, 0.4f}, {kMTdecay, 0.7f},
         {kHTSwitch, 0.0f}, {kHTlevel, 0.9f}, // the tambourine
         {kCPSwitch, 1.0f}, {kCPlevel, 0.5f},
         {kCYlevel, 0.7f}, {kCYdecay, 0.8f},
         {kOHlevel, 0.7f}, {kOHdecay, 0.6f},
         {kCHlevel, 0.4f}, {kCHdecay, 0.5f},
     }},

    // Latin house: a 909 kick and open hats under the 727's muted and high
    // congas, high bongo, agogo and cabasa.
    {"Latin House 727",
     Grid::sixteenths, 0, Model::set727, {{BD, Model::tr909}, {OH, Model::tr909}, {CH, Model::tr909}},
     {
         {AC, "x...x...x...x..."},
         {BD, "x...x...x...x..."},
         {LT, "..x..x....x..x.."},
         {MT, "......x.......xx"},
         {HT, "...x.......x...."},
         {RS, "x..x..x...x.x..."},
         {CP, "xxxxxxxxxxxxxxxx"},
         {OH, "..x...x...x...x."},
     },
     {
         {kAClevel, 0.45f},
         {kBDlevel, 0.6f}, {kBDtone, 0.55f}, {kBDdecay, 0.55f},
         {kLTSwitch, 0.0f}, {kLTlevel, 1.0f}, {kLTdecay, 0.8f}, // muted conga
         {kMTlevel, 1.0f}, {kMTdecay, 0.8f},                    // high conga
         {kHTlevel, 0.9f}, {kHTdecay, 0.8f},                    // high bongo
         {kRSSwitch, 1.0f}, {kRSlevel, 0.45f},                  // high agogo
         {kCPSwitch, 1.0f}, {kCPlevel, 0.4f},                   // cabasa
         {kOHlevel, 0.85f}, {kOHdecay, 0.45f},
     }},

    // Trap on the 808, written on the thirty-second grid (eight steps a
    // beat): a long low kick, snare and clap on beat three of the half-time
    // feel, eighth hats breaking into sixteenths and a thirty-second roll.
    {"Trap 808 Rolls",
     Grid::thirtySeconds, 0, Model::tr808, {},
     {
         {AC, "x...........x...x.....x...x....."},
         {BD, "x...........x.........x...x....."},
         {SD, "................x..............."},
         {CP, "................x..............."},
         {CH, "x...x...x.x.x.x.x...x.x.xxxxx.x."},
     },
     {
         {kAClevel, 0.5f},
         {kBDlevel, 1.0f}, {kBDtone, 0.1f}, {kBDdecay, 0.9f}, {kBDtune, 0.3f},
         {kSDlevel, 0.35f}, {kSDtune, 0.6f}, {kSDsnappy, 0.8f},
         {kCPSwitch, 1.0f}, {kCPlevel, 0.45f},
         {kCHlevel, 0.4f}, {kCHdecay, 0.2f},
     }},

    // Minimal tech house played from the 909 sample files of the data folder
    // on each part's own sample player: kick, rim shot, clap, off-beat hats,
    // ride and a few toms.
    {"Minimal Tech 909 Samples",
     Grid::sixteenths, 0, Model::sampler, {{SD, Model::tr909}, {LT, Model::tr909}},
     {
         {AC, "x...x...x...x..."},
         {BD, "x...x...x...x..."},
         {MT, "......x........."},
         {HT, ".........x...x.."},
         {RS, "...x...x..x...x."},
         {CP, "....x.......x..."},
         {CY, "x.x.x.x.x.x.x.x."},
         {CH, "..x...x...x...x."},
     },
     {
         {kAClevel, 0.45f},
         {kBDlevel, 0.85f}, {kBDtone, 0.0f}, {kBDdecay, 0.75f},
         {kMTlevel, 0.7f}, {kMTdecay, 0.6f},
         {kHTlevel, 0.65f}, {kHTdecay, 0.6f},
         {kRSlevel, 0.75f},
         {kCPlevel, 0.55f},
         {kCYlevel, 0.5f}, {kCYdecay, 0.6f},
         {kCHlevel, 0.75f}, {kCHdecay, 0.45f},
     },
     {
         {BD, "909/BD3.wav"},
         {MT, "909/real909-mt.wav"},
         {HT, "909/real909-ht.wav"},
         {RS, "909/909-RS.wav"},
         {CP, "909/CP_2.wav"},
         {CY, "909/RD_Tune50.wav"},
         {CH, "909/CH_Decay100.wav"},
     }},

    // Miami bass on the 808: a booming kick, claps on two and four, running
    // sixteenth hats accented on the off-beats and a syncopated rim shot.
    {"Miami Bass 808",
     Grid::sixteenths, 0, Model::tr808, {},
     {
         {AC, "..x...x...x...x."},
         {BD, "x.....x..x......"},
         {RS, "...x..x......x.."},
         {CP, "....x.......x..."},
         {CH, "xxxxxxxxxxxxxxxx"},
     },
     {
         {kAClevel, 0.5f},
         {kBDlevel, 1.0f}, {kBDtone, 0.2f}, {kBDdecay, 0.9f}, {kBDtune, 0.4f},
         {kRSSwitch, 1.0f}, {kRSlevel, 0.45f},
         {kCPSwitch, 1.0f}, {kCPlevel, 0.6f},
         {kCHlevel, 0.4f}, {kCHdecay, 0.2f},
     }},

    // Afro percussion on the 808's other voices: low, mid and high congas,
    // claves playing the son clave, maracas in sixteenths and a cow bell,
    // over a four-on-the-floor kick.
    {"Afro Percussion 808",
     Grid::sixteenths, 0, Model::tr808, {},
     {
         {AC, "x...x...x...x..."},
         {BD, "x...x...x...x..."},
         {LT, "......x.......x."},
         {MT, "...x......x....."},
         {HT, "..x.x......x.x.."},
         {RS, "x..x..x...x.x..."},
         {CP, "xxxxxxxxxxxxxxxx"},
         {CB, "x...x...x...x..."},
     },
     {
         {kAClevel, 0.45f},
         {kBDlevel, 1.0f}, {kBDtone, 0.3f}, {kBDdecay, 0.55f}, {kBDtune, 0.45f},
         {kLTSwitch, 0.0f}, {kLTlevel, 0.6f}, {kLTtuning, 0.45f}, {kLTdecay, 0.5f},
         {kMTSwitch, 0.0f}, {kMTlevel, 0.55f}, {kMTtuning, 0.5f}, {kMTdecay, 0.5f},
         {kHTSwitch, 0.0f}, {kHTlevel, 0.35f}, {kHTtuning, 0.55f}, {kHTdecay, 0.5f},
         {kRSSwitch, 0.0f}, {kRSlevel, 0.3f},  // claves
         {kCPSwitch, 0.0f}, {kCPlevel, 0.2f},  // maracas
         {kCBlevel, 0.4f},
     }},
};

} // namespace

const std::vector<FactoryPatch>& factoryPatches()
{
    return kPatches;
}

} // namespace kqvpatch
