// dgr's parameter table for the index type VUXPARAM: 52 entries in the order programs see them,
// each with its identifier and the store it reads (the numbered parameters through their
// getters in the interface's units, the grids, switches and names from the editor's state).
#include "led_state.h"
#include "sed_plot.h"
#include "sed_st.h"
#include "sed_ul.h"
#include "ulsch.h"

namespace {

template <int N>
int ip() {
  int v = 0;
  sed_ulgetint(N, &v);
  return v;
}
template <int N>
double dp() {
  double v = 0;
  sed_ulgetdbl(N, &v);
  return v;
}

constexpr int I = 1, D = 2, S = 4, LEN = 1;

// Identifier, type, unit, getters. Lengths from the grids in internal units (LEN); the numbered
// doubles already in metres.
const UlschParam kTable[] = {
    {2000, D, LEN, nullptr, [] { return led_st().gridx; }, nullptr},
    {2001, D, LEN, nullptr, [] { return led_st().gridy; }, nullptr},
    {2002, D, LEN, nullptr, [] { return led_st().bgridx; }, nullptr},
    {2003, D, LEN, nullptr, [] { return led_st().bgridy; }, nullptr},
    {2004, I, 0, [] { return sed_st().gridfree; }, nullptr, nullptr},
    {2039, I, 0, [] { return led_st().gridlines; }, nullptr, nullptr},
    {2005, I, 0, [] { return sed_st().anglefree; }, nullptr, nullptr},
    {2044, I, 0, ip<22>, nullptr, nullptr},
    {2006, I, 0, [] { return sed_st().boundmode; }, nullptr, nullptr},
    {2007, I, 0, ip<18>, nullptr, nullptr},
    {2040, I, 0, ip<24>, nullptr, nullptr},
    {2046, I, 0, ip<30>, nullptr, nullptr},
    {2008, D, 0, nullptr, dp<5>, nullptr},
    {2009, I, 0, ip<23>, nullptr, nullptr},
    {2010, -1, 0, nullptr, nullptr, nullptr},  // kept by the bus tap commands themselves
    {2016, I, 0, [] { return ip<1>() & 3; }, nullptr, nullptr},
    {2011, D, 0, nullptr, dp<6>, nullptr},
    {1000, I, 0, ip<20>, nullptr, nullptr},
    {2017, I, 0, ip<2>, nullptr, nullptr},
    {2013, S, 0, nullptr, nullptr, [] { return static_cast<const char *>(sed_st().libfile); }},
    {2014, S, 0, nullptr, nullptr,
     [] { return static_cast<const char *>(sed_plotparam().channel); }},
    {2025, D, 0, nullptr, dp<2>, nullptr},
    {2026, D, 0, nullptr, dp<1>, nullptr},
    {2027, D, 0, nullptr, dp<0>, nullptr},
    {2028, I, 0, ip<15>, nullptr, nullptr},
    {2024, I, 0, [] { return sed_plotparam().rotation; }, nullptr, nullptr},
    {2033, I, 0, ip<6>, nullptr, nullptr},
    {2015, S, 0, nullptr, nullptr, [] { return sed_st().coltabname.c_str(); }},
    {2018, S, 0, nullptr, nullptr, [] { return static_cast<const char *>(sed_st().labelmacro); }},
    {2019, I, 0, ip<32>, nullptr, nullptr},
    {2020, D, 0, nullptr, dp<7>, nullptr},
    {2021, I, 0, ip<31>, nullptr, nullptr},
    {2022, S, 0, nullptr, nullptr, [] { return sed_spar(SED_SP_TEXT).c_str(); }},
    {2029, I, 0, [] { return ip<1>() >> 2; }, nullptr, nullptr},
    {2047, I, 0, ip<36>, nullptr, nullptr},
    {2038, I, 0, ip<17>, nullptr, nullptr},
    {2041, I, 0, ip<26>, nullptr, nullptr},
    {2043, I, 0, ip<28>, nullptr, nullptr},
    {2045, I, 0, ip<29>, nullptr, nullptr},
    {2050, I, 0, ip<42>, nullptr, nullptr},
    {2051, I, 0, ip<41>, nullptr, nullptr},
    {2049, I, 0, ip<38>, nullptr, nullptr},
    {2030, I, 0, ip<0>, nullptr, nullptr},
    {2031, S, 0, nullptr, nullptr, [] { return static_cast<const char *>(sed_st().tapmacro); }},
    {2052, S, 0, nullptr, nullptr, [] { return static_cast<const char *>(sed_st().portmacro); }},
    {2032, I, 0, ip<5>, nullptr, nullptr},
    {2048, I, 0, ip<37>, nullptr, nullptr},
    {2034, I, 0, ip<19>, nullptr, nullptr},
    {2035, I, 0, ip<9>, nullptr, nullptr},
    {2036, I, 0, ip<21>, nullptr, nullptr},
    {2042, I, 0, ip<27>, nullptr, nullptr},
    {2037, I, 0, ip<13>, nullptr, nullptr},
};
static_assert(sizeof kTable / sizeof kTable[0] == 52);

}  // namespace

void sed_ulparamtable() {
  ulsch_setparamtable(kTable, static_cast<int>(sizeof kTable / sizeof kTable[0]));
}
