#pragma once
// The search opened up for its own tests: the same object, with the state
// the tests set up and inspect reachable by name. Only tests of the search
// layer build one; the engine's searches stay closed.

#include "search/Zorv.h"

class TestZorv : public Zorv {
public:
    using Zorv::abortFlag;
    using Zorv::alphagood;
    using Zorv::bestSoFar;
    using Zorv::book;
    using Zorv::bookAllowed;
    using Zorv::bookmove;
    using Zorv::bookRandom;
    using Zorv::castle;
    using Zorv::cb;
    using Zorv::checkingMove;
    using Zorv::comdepth;
    using Zorv::computers_move;
    using Zorv::conf;
    using Zorv::confStore;
    using Zorv::contempt;
    using Zorv::contemptBase;
    using Zorv::copies;
    using Zorv::currmove;
    using Zorv::depthLimit;
    using Zorv::done;
    using Zorv::ev;
    using Zorv::evaluation;
    using Zorv::fixedMoveTime;
    using Zorv::halt;
    using Zorv::helpers;
    using Zorv::history;
    using Zorv::horizonNodes;
    using Zorv::htable64;
    using Zorv::iteration;
    using Zorv::killermoves;
    using Zorv::lines;
    using Zorv::listener;
    using Zorv::maximumTime;
    using Zorv::movelists;
    using Zorv::moveScores;
    using Zorv::movesLeftInPeriod;
    using Zorv::newcs;
    using Zorv::nodeLimit;
    using Zorv::nodes;
    using Zorv::oldcs;
    using Zorv::oppTime;
    using Zorv::orderRanges;
    using Zorv::poseval;
    using Zorv::postThinking;
    using Zorv::qnodes;
    using Zorv::rootLines;
    using Zorv::rootMoves;
    using Zorv::shared;
    using Zorv::stop;
    using Zorv::storesRoot;
    using Zorv::tableWrites;
    using Zorv::time_base;
    using Zorv::time_inc;
    using Zorv::time_moves;
    using Zorv::timedGame;
    using Zorv::timer;
    using Zorv::topcaller;
    using Zorv::Zorv;
    using Zorv::zorvsTime;
};
