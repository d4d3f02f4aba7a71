// A clean emulated machine for each test: default settings, a fresh headless front end.
#pragma once

#include <gtest/gtest.h>

#include "pc/headless.h"
#include "pc/pc.h"

class MachineTest : public ::testing::Test {
protected:
    void SetUp() override { fresh(); }
    // Applies changed settings (card size, windows...) and powers the machine on again.
    void fresh()
    {
        pc::setFrontend(new pc::Headless);
        pc::resetMachine();
    }
    static pc::Regs vbe(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0)
    {
        pc::Regs r;
        r.setAx(ax);
        r.setBx(bx);
        r.setCx(cx);
        r.setDx(dx);
        pc::int10(r);
        return r;
    }
    void TearDown() override { pc::settings() = pc::Settings{}; }
};
