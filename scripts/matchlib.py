"""Reading match results: xboard's PGN and debug log, the Elo estimate, the summary.

Pure functions only (no processes, no files besides what the caller reads), so
that scripts/match and its tests share them.
"""

import math
import re

# Two-sided 95 % quantile of the normal distribution.
Z95 = 1.959963984540054

RESULTS = ("1-0", "0-1", "1/2-1/2", "*")


# ---------------------------------------------------------------- PGN reading

class Game:
    """One game of an xboard PGN file."""

    def __init__(self, tags, moves, comments, result, termination):
        self.tags = tags            # tag name -> value
        self.moves = moves          # SAN moves in order
        self.comments = comments    # comment after each move ("" when none)
        self.result = result        # "1-0", "0-1", "1/2-1/2" or "*"
        self.termination = termination  # xboard's closing comment ("" when none)
        self.raw = None             # the game's PGN text, when read from a file

    @property
    def white(self):
        return self.tags.get("White", "?")

    @property
    def black(self):
        return self.tags.get("Black", "?")

    @property
    def plies(self):
        return len(self.moves)


_TAG = re.compile(r'^\[(\w+)\s+"((?:[^"\\]|\\.)*)"\]\s*$')
_MOVE_NUMBER = re.compile(r'^\d+\.+$')
# xboard's per-move comment of an engine move: score/depth and optional seconds.
_EVAL_COMMENT = re.compile(r'^\s*[+-]?\d+(?:\.\d+)?/\d+(?:\s+(\d+(?:\.\d+)?))?\s*$')


def _tokens(movetext):
    """Splits PGN movetext into ('comment', text) and ('word', text) tokens."""
    i, n = 0, len(movetext)
    while i < n:
        c = movetext[i]
        if c == '{':
            # xboard quotes a false claim with its braces inside the comment
            # ({False draw claim: '1/2-1/2 {...}'}), so braces are counted.
            depth, j = 0, i
            while j < n:
                if movetext[j] == '{':
                    depth += 1
                elif movetext[j] == '}':
                    depth -= 1
                    if depth == 0:
                        break
                j += 1
            yield 'comment', movetext[i + 1:j].strip()
            i = j + 1
        elif c == ';':
            j = movetext.find('\n', i)
            if j < 0:
                j = n
            yield 'comment', movetext[i + 1:j].strip()
            i = j + 1
        elif c == '(':
            # Variations are skipped whole (xboard writes none in match games).
            depth = 0
            while i < n:
                if movetext[i] == '(':
                    depth += 1
                elif movetext[i] == ')':
                    depth -= 1
                    if depth == 0:
                        break
                i += 1
            i += 1
        elif c.isspace():
            i += 1
        else:
            j = i
            while j < n and not movetext[j].isspace() and movetext[j] not in '{;(':
                j += 1
            yield 'word', movetext[i:j]
            i = j


def _parse_movetext(movetext):
    moves, comments, result, trailing = [], [], "*", []
    for kind, text in _tokens(movetext):
        if kind == 'comment':
            if moves and not trailing and comments[-1] == "" and _EVAL_COMMENT.match(text):
                comments[-1] = text
            else:
                trailing.append(text)
            continue
        if text in RESULTS:
            result = text
            continue
        if _MOVE_NUMBER.match(text):
            continue
        m = re.match(r'^(\d+)\.+(.+)$', text)   # "12.Nf3" written without a blank
        if m:
            text = m.group(2)
        if text.startswith('$'):
            continue
        moves.append(text)
        comments.append("")
        trailing = []
    termination = trailing[-1] if trailing else ""
    return moves, comments, result, termination


def parse_pgn(text):
    """Returns the games of a PGN text in file order; each keeps its text in `raw`."""
    games = []
    tags, body, raw, in_body = {}, [], [], False

    def finish():
        if tags or any(line.strip() for line in body):
            moves, comments, result, termination = _parse_movetext("\n".join(body))
            tag_result = tags.get("Result")
            if tag_result in RESULTS:
                result = tag_result
            g = Game(dict(tags), moves, comments, result, termination)
            g.raw = "\n".join(raw).strip("\n") + "\n"
            games.append(g)

    for line in text.splitlines():
        m = _TAG.match(line.strip())
        if m:
            if in_body:
                finish()
                tags, body, raw, in_body = {}, [], [], False
            tags[m.group(1)] = m.group(2).replace('\\"', '"').replace('\\\\', '\\')
        else:
            if line.strip():
                in_body = True
            body.append(line)
        raw.append(line)
    finish()
    return games


def move_seconds(comment):
    """Seconds spent on a move according to xboard's comment; None when the
    move carries no engine comment (a book move or a move of a player
    without thinking output). xboard leaves the time out below 0.05 s."""
    m = _EVAL_COMMENT.match(comment or "")
    if not m:
        return None
    return float(m.group(1)) if m.group(1) else 0.0


# ---------------------------------------------------------- how games ended

ABNORMAL_KINDS = ("illegal move", "crash", "time forfeit", "false claim", "stalled", "unfinished")


def classify(termination, result):
    """Kind of ending from xboard's closing comment and the result.

    Returns (kind, abnormal, culprit) where culprit is 'white', 'black',
    'both' or None: the side whose failure ended the game."""
    t = termination.lower()
    loser = {"1-0": "black", "0-1": "white"}.get(result)
    if result == "*":
        if "exited" in t or "connection" in t or "error writing to" in t or "error reading from" in t:
            return "crash", True, None
        if "stalled" in t:
            return "stalled", True, None
        return "unfinished", True, None
    if "forfeit due to" in t or "illegal move" in t and "claim" not in t:
        return "illegal move", True, loser
    if "false" in t and "claim" in t:
        return "false claim", True, loser
    if "both flags fell" in t:
        return "time forfeit", True, "both"
    if "on time" in t or "flag fell" in t or "time forfeit" in t:
        return "time forfeit", True, loser
    if ("exited" in t or "connection lost" in t or "crash" in t
            or "error writing to" in t or "error reading from" in t):
        return "crash", True, loser
    if "stalled" in t:
        return "stalled", True, loser
    if "abort" in t:
        return "unfinished", True, None
    if "stalemate" in t:
        return "stalemate", False, None
    if "checkmate" in t or re.search(r'\bmates\b', t):
        return "checkmate", False, None
    if "resign" in t:
        return "resignation", False, None
    if "repetition" in t or "repeat" in t or "perpetual" in t:
        return "repetition", False, None
    if "50" in t or "fifty" in t:
        return "fifty moves", False, None
    if "material" in t or "bare king" in t or "trivial" in t:
        return "insufficient material", False, None
    if "draw" in t and result == "1/2-1/2":
        return "draw agreed or claimed", False, None
    if "long game" in t:
        return "adjudicated (long game)", False, None
    if "adjudication" in t:
        return "adjudicated", False, None
    return "other", False, None


# ------------------------------------------------------------- Elo estimate

def elo_from_score(p):
    """Elo difference for an expected score p (0 < p < 1)."""
    return -400.0 * math.log10(1.0 / p - 1.0)


def elo_estimate(wins, draws, losses):
    """Elo difference and its 95 % margin from a match's wins, draws, losses.

    The interval is the score +- 1.96 standard errors, the per-game score
    variance taken from the games themselves, mapped to Elo; the margin is
    half its width. Returns (elo, margin, low, high): elo is +-inf for a
    clean sweep; margin is None when it cannot be stated (no games, or an
    interval that reaches a score of 0 or 1), and so is a bound that lies
    beyond such a score."""
    n = wins + draws + losses
    if n == 0:
        return None, None, None, None
    p = (wins + 0.5 * draws) / n
    if p <= 0.0:
        elo = -math.inf
    elif p >= 1.0:
        elo = math.inf
    else:
        elo = elo_from_score(p)
    var = (wins * (1.0 - p) ** 2 + draws * (0.5 - p) ** 2 + losses * p ** 2) / n
    se = math.sqrt(var / n)
    lo, hi = p - Z95 * se, p + Z95 * se
    low = elo_from_score(lo) if 0.0 < lo < 1.0 else None
    high = elo_from_score(hi) if 0.0 < hi < 1.0 else None
    if low is None or high is None:
        return elo, None, low, high
    return elo, (high - low) / 2.0, low, high


def format_elo(elo, margin, low=None, high=None):
    if elo is None:
        return "n/a"
    if math.isinf(elo):
        return ("+inf (every game won" if elo > 0 else "-inf (every game lost") + ", no margin)"
    text = "%+.0f" % (elo + 0.0)     # + 0.0 turns -0.0 into 0.0
    if margin is not None:
        return text + " +/- %.0f (95%%: %+.0f to %+.0f)" % (margin, low + 0.0, high + 0.0)
    if low is not None:
        return text + " (95%%: above %+.0f)" % (low + 0.0)
    if high is not None:
        return text + " (95%%: below %+.0f)" % (high + 0.0)
    return text + " (margin not defined)"


# ------------------------------------------------------ result lines of engines

_GAME_START = re.compile(r'^New game \((\d+)\)')
_ENGINE_LINE = re.compile(r'^\d+ <(first|second)\s*: ?(.*)$')
_RESULT_LINE = re.compile(r'^(1-0|0-1|1/2-1/2)\s*(\{[^}]*\})?')


def result_lines(debug_text, which="first", transcript=None):
    """Result lines an engine wrote, per game of an xboard debug log.

    `which` is "first" or "second" (the engine's place on xboard's command
    line). xboard stops logging engine output once the last game of its run
    has ended, so lines the engine wrote in reply to the final move are not
    in the log; `transcript`, everything the engine wrote (in order), gives
    them: the lines beyond those in the log belong to the last game (used
    only when the logged lines are the transcript's first lines).
    Returns a dict from the game number xboard gave ("New game (N)",
    counted from 1 in that xboard run) to the list of (score, whole line)."""
    lines = {}
    game = 0
    logged = []

    def add(number, text):
        r = _RESULT_LINE.match(text.strip())
        if r:
            lines.setdefault(number, []).append((r.group(1), text.strip()))

    for raw in debug_text.splitlines():
        m = _GAME_START.match(raw)
        if m:
            game = int(m.group(1))
            continue
        m = _ENGINE_LINE.match(raw)
        if not m or m.group(1) != which:
            continue
        logged.append(m.group(2).strip())
        add(game, m.group(2))
    if transcript is not None:
        written = transcript.splitlines()
        # The log must be a prefix of the transcript, or the tail means nothing.
        if [w.strip() for w in written[:len(logged)]] == logged:
            for text in written[len(logged):]:
                add(game, text)
    return lines


def check_result_lines(games, lines):
    """Compares engine result lines with the results xboard recorded.

    `games` is the list of games of one xboard run in order (game N is
    games[N-1]); `lines` as returned by result_lines. Returns
    (agreeing, disagreeing) lists of (game number, line, xboard result)."""
    agree, disagree = [], []
    for number in sorted(lines):
        recorded = games[number - 1].result if 0 < number <= len(games) else None
        for score, line in lines[number]:
            entry = (number, line, recorded)
            (agree if score == recorded else disagree).append(entry)
    return agree, disagree


# ------------------------------------------------------- an engine that died

def game_in_progress(debug_text, which="first"):
    """Number (from 1, per xboard run) of the game an engine was in when the
    debug log ends: the last game xboard began, or the next one when xboard
    has already sent that engine the last game's result (an engine that dies
    between games dies in the game that comes)."""
    game, ended = 0, False
    sent_result = ">%s: result" % which.ljust(6)
    for raw in debug_text.splitlines():
        m = _GAME_START.match(raw)
        if m:
            game, ended = int(m.group(1)), False
        elif sent_result in raw:
            ended = True
    return max(1, game + 1 if ended else game)


def mark_crash(game, termination, result):
    """Records a game that xboard ended in its own way (most often on time,
    since a dead engine's clock runs out) as lost by the engine that died:
    the new closing comment follows xboard's, which stays in the text."""
    game.result = result
    game.termination = termination
    game.tags["Result"] = result
    if game.raw is not None:
        raw = re.sub(r'^\[Result "[^"]*"\]$', '[Result "%s"]' % result, game.raw, count=1, flags=re.M)
        body = raw.rstrip()
        for r in RESULTS:
            if body.endswith(r):
                body = body[:-len(r)].rstrip()
                break
        game.raw = "%s\n{%s} %s\n" % (body, termination, result)


# ----------------------------------------------------------------- summary

class Tally:
    """Counts of a match from one engine's side."""

    def __init__(self, engine):
        self.engine = engine    # text that names the engine in PGN tags
        self.games = 0
        self.wins = self.draws = self.losses = 0
        self.as_white = [0, 0, 0]   # wins, draws, losses with White
        self.as_black = [0, 0, 0]
        self.endings = {}           # kind -> count
        self.abnormal = []          # (game number, kind, culprit name, termination, start FEN or None)
        self.abnormal_by = {}       # culprit name -> count
        self.engine_seconds = []    # the engine's time per move
        self.plies = []
        self.opponents = set()
        self.names = set()          # the engine's full PGN names

    def score(self):
        return self.wins + 0.5 * self.draws


def is_engine(name, engine):
    return engine.lower() in name.lower()


def tally(games, engine, numbers=None):
    """Counts the games of `engine` (a text contained in its PGN name).

    `numbers` gives each game's number for the report (default 1, 2, ...)."""
    t = Tally(engine)
    for i, g in enumerate(games):
        number = numbers[i] if numbers else i + 1
        white = is_engine(g.white, engine)
        black = is_engine(g.black, engine)
        if white == black:
            continue   # not this engine's game, or a game against itself
        t.opponents.add(g.black if white else g.white)
        t.names.add(g.white if white else g.black)
        t.games += 1
        t.plies.append(g.plies)
        side = t.as_white if white else t.as_black
        if g.result == "1/2-1/2":
            t.draws += 1
            side[1] += 1
        elif (g.result == "1-0") == white and g.result != "*":
            t.wins += 1
            side[0] += 1
        elif g.result in ("1-0", "0-1"):
            t.losses += 1
            side[2] += 1
        kind, abnormal, culprit = classify(g.termination, g.result)
        t.endings[kind] = t.endings.get(kind, 0) + 1
        if abnormal:
            names = {"white": [g.white], "black": [g.black], "both": [g.white, g.black]}.get(culprit, ["unknown"])
            for name in names:
                t.abnormal_by[name] = t.abnormal_by.get(name, 0) + 1
            t.abnormal.append((number, kind, "/".join(names), g.termination, g.tags.get("FEN")))
        # The engine's moves: the even-numbered plies when its side moves
        # first, which from a position with Black to move is Black.
        fen = g.tags.get("FEN", "").split()
        black_starts = len(fen) > 1 and fen[1] == "b"
        first = 0 if white != black_starts else 1
        for j in range(first, len(g.moves), 2):
            s = move_seconds(g.comments[j])
            if s is not None:
                t.engine_seconds.append(s)
    return t


def summary_lines(t):
    """The summary text of a tally, as lines."""
    out = []
    opp = ", ".join(sorted(t.opponents)) or "?"
    out.append("Engine: %s   Opponent: %s" % (t.engine, opp))
    unfinished = t.games - t.wins - t.draws - t.losses
    out.append("Games: %d (with White %d, with Black %d%s)" % (
        t.games, sum(t.as_white), sum(t.as_black),
        ", unfinished %d" % unfinished if unfinished else ""))
    out.append("Wins %d, draws %d, losses %d" % (t.wins, t.draws, t.losses))
    out.append("  with White: +%d =%d -%d   with Black: +%d =%d -%d" % (
        tuple(t.as_white) + tuple(t.as_black)))
    if t.games:
        out.append("Score: %.1f/%d (%.1f%%)" % (t.score(), t.games, 100.0 * t.score() / t.games))
    out.append("Elo difference: %s" % format_elo(*elo_estimate(t.wins, t.draws, t.losses)))
    out.append("Abnormal endings: %d" % len(t.abnormal))
    for name in sorted(t.names | t.opponents | set(t.abnormal_by), key=str.lower):
        out.append("  by %s: %d" % (name, t.abnormal_by.get(name, 0)))
    for number, kind, who, term, fen in t.abnormal:
        out.append("  game %d: %s by %s {%s}%s" % (number, kind, who, term, " from " + fen if fen else ""))
    out.append("Endings: " + ", ".join("%s %d" % (k, v) for k, v in sorted(t.endings.items())))
    if t.plies:
        out.append("Game length in single moves: mean %.0f, shortest %d, longest %d" % (
            sum(t.plies) / len(t.plies), min(t.plies), max(t.plies)))
    if t.engine_seconds:
        s = sorted(t.engine_seconds)
        k = len(s) // 2
        median = s[k] if len(s) % 2 else (s[k - 1] + s[k]) / 2.0
        out.append("%s time per move: mean %.2f s, median %.2f s, longest %.2f s (%d moves)" % (
            t.engine, sum(s) / len(s), median, s[-1], len(s)))
    return out
