// Zorv driven by node-uci, a UCI client from the npm registry: handshake,
// options, a short game of go forms against itself, and go infinite with stop.
//   node tests/uci/node-uci-client.js <engine> <run-dir>   (NODE_PATH: node-uci's node_modules)
const { Engine } = require('node-uci');

async function main() {
  const [exe, runDir] = process.argv.slice(2);
  process.chdir(runDir);
  const engine = new Engine(exe);
  await engine.init();
  if (engine.id.name !== 'Zorv v1.06a') throw new Error('id name: ' + engine.id.name);
  for (const o of ['Hash', 'OwnBook', 'Contempt']) if (!engine.options.has(o)) throw new Error('no option ' + o);
  await engine.setoption('Hash', '16');
  await engine.setoption('OwnBook', 'false');
  await engine.isready();
  await engine.ucinewgame();
  const moves = [];
  const forms = [{ depth: 4 }, { movetime: 200 }, { nodes: 20000 }, { wtime: 5000, btime: 5000, winc: 50, binc: 50 }];
  for (let i = 0; i < 12; i++) {
    await engine.position('startpos', moves);
    const r = await engine.go(forms[i % forms.length]);
    if (!/^[a-h][1-8][a-h][1-8][qrbn]?$/.test(r.bestmove)) throw new Error('bestmove ' + r.bestmove);
    if (r.info.length === 0) throw new Error('no info for ' + JSON.stringify(forms[i % forms.length]));
    moves.push(r.bestmove);
  }
  console.log('game: ' + moves.join(' '));
  await engine.position('startpos', moves);
  engine.goInfinite();
  await new Promise((res) => setTimeout(res, 500));
  const r = await engine.stop();
  console.log('after stop: bestmove ' + r.bestmove + ', ' + r.info.length + ' info lines');
  await engine.quit();
}

main().then(() => console.log('node-uci client: ok'), (e) => { console.error('node-uci client: ' + e.message); process.exit(1); });
