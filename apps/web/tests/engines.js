// The browsers other than Chromium, each behind the same small page interface for the tests in
// engines_test.js: Debian's WebKitGTK through its W3C WebDriver (WebKitWebDriver, MiniBrowser) and
// Debian's Firefox ESR through WebDriver BiDi (puppeteer-core). Both need an X display (WebGL);
// Firefox's audio needs a sound server (scripts/test-web.sh starts a null one).
//
// A page here: goto(url), reload(), back(), evaluate(fn, arg) (fn runs in the page; may be async),
// click(x, y) (a real pointer press, a user gesture), screenshot() (PNG of the viewport),
// setViewport(w, h), hide() and show() (the page out of sight and back), wait(ms), dialogs (the
// texts of the dialogs shown, each dismissed or, with acceptDialogs, accepted), close(). A browser:
// name, pid() (its first process: the others are its descendants), newPage(options), close().
'use strict';

const { spawn } = require('child_process');
const net = require('net');

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function freePort() {
  return new Promise((resolve, reject) => {
    const s = net.createServer();
    s.once('error', reject);
    s.listen(0, '127.0.0.1', () => { const { port } = s.address(); s.close(() => resolve(port)); });
  });
}

// --- WebKitGTK over W3C WebDriver --------------------------------------------------------

const MINIBROWSER = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';
// A command the browser never answers (its page crashed) fails the test rather than hanging it.
const COMMAND_TIMEOUT_MS = 90000;
const SESSION_TIMEOUT_MS = 30000;

class WebDriverPage {
  constructor(url, session, options) {
    this.url = url;
    this.session = session;
    this.dialogs = [];
    this.acceptDialogs = !!options.acceptDialogs;
  }

  async raw(method, path, body) {
    const r = await fetch(`${this.url}/session/${this.session}${path}`, {
      method, headers: { 'Content-Type': 'application/json' }, body: body === undefined ? undefined : JSON.stringify(body),
      signal: AbortSignal.timeout(COMMAND_TIMEOUT_MS),
    });
    const j = await r.json();
    if (r.ok) return j.value;
    const e = new Error(`webdriver ${method} ${path}: ${j.value && j.value.error}: ${j.value && j.value.message}`);
    e.code = j.value && j.value.error;
    throw e;
  }

  // Every command: a dialog the page opened meanwhile is noted and answered first (the page's
  // script waits on it), then the command is tried again.
  async cmd(method, path, body) {
    for (let tries = 0; ; ++tries) {
      try {
        return await this.raw(method, path, body);
      } catch (e) {
        if (e.code !== 'unexpected alert open' || tries > 5) throw e;
        await this.answerDialog();
      }
    }
  }

  async answerDialog() {
    let text;
    try { text = await this.raw('GET', '/alert/text'); } catch (e) { return false; }
    this.dialogs.push(text);
    await this.raw('POST', this.acceptDialogs ? '/alert/accept' : '/alert/dismiss', {}).catch(() => {});
    return true;
  }

  goto(url) { return this.cmd('POST', '/url', { url }); }
  reload() { return this.cmd('POST', '/refresh', {}); }
  async back() {
    await this.cmd('POST', '/back', {});
  }
  currentUrl() { return this.cmd('GET', '/url'); }

  // The window minimized (the page hidden), and shown again.
  async hide() {
    this.rect = await this.cmd('GET', '/window/rect');
    await this.cmd('POST', '/window/minimize', {});
  }
  async show() {
    await this.cmd('POST', '/window/rect', { width: this.rect.width, height: this.rect.height });
  }

  async evaluate(fn, arg) {
    const script = `const done = arguments[arguments.length - 1];
      Promise.resolve().then(() => (${fn})(arguments[0])).then((v) => done({ ok: v === undefined ? null : v }), (e) => done({ error: String(e && e.stack || e) }));`;
    const r = await this.cmd('POST', '/execute/async', { script, args: [arg === undefined ? null : arg] });
    if (r && r.error) throw new Error('in the page: ' + r.error);
    return r ? r.ok : r;
  }

  async click(x, y) {
    await this.cmd('POST', '/actions', { actions: [{ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions: [
      { type: 'pointerMove', duration: 0, x: Math.round(x), y: Math.round(y), origin: 'viewport' },
      { type: 'pointerDown', button: 0 }, { type: 'pause', duration: 30 }, { type: 'pointerUp', button: 0 }] }] });
    await this.cmd('DELETE', '/actions').catch(() => {});
  }

  async screenshot() { return Buffer.from(await this.cmd('GET', '/screenshot'), 'base64'); }

  // The window is sized so that the page's viewport is w x h (the window's frame and toolbar
  // taken off).
  async setViewport(w, h) {
    for (let i = 0; i < 4; ++i) {
      const rect = await this.cmd('GET', '/window/rect');
      const inner = await this.evaluate(() => [innerWidth, innerHeight]);
      if (inner[0] === w && inner[1] === h) return;
      await this.cmd('POST', '/window/rect', { width: rect.width + w - inner[0], height: rect.height + h - inner[1] });
      await sleep(200);
    }
    const inner = await this.evaluate(() => [innerWidth, innerHeight]);
    if (inner[0] !== w || inner[1] !== h) throw new Error(`the viewport is ${inner}, not ${w} x ${h}`);
  }

  wait(ms) { return sleep(ms); }
  async close() {
    await fetch(`${this.url}/session/${this.session}`, { method: 'DELETE' }).catch(() => {});
  }
}

async function webkit() {
  const port = await freePort();
  const driver = spawn('WebKitWebDriver', [`--port=${port}`, '--host=local'], { stdio: ['ignore', 'ignore', 'pipe'] });
  let log = '';
  driver.stderr.on('data', (d) => { log = (log + d).slice(-4000); });
  process.on('exit', () => driver.kill());
  const url = `http://127.0.0.1:${port}`;
  for (let i = 0; ; ++i) {
    try { if ((await fetch(url + '/status')).ok) break; } catch (e) { /* not yet */ }
    if (i > 100 || driver.exitCode !== null) throw new Error('WebKitWebDriver did not start: ' + log);
    await sleep(100);
  }
  return {
    name: 'webkit',
    pid: () => driver.pid,   // MiniBrowser and its processes are the driver's
    // A session of its own, in a MiniBrowser of its own (once more if the first did not come up).
    async newPage(options = {}) {
      for (let attempt = 0; ; ++attempt) {
        try {
          const r = await fetch(url + '/session', { method: 'POST', headers: { 'Content-Type': 'application/json' },
            signal: AbortSignal.timeout(SESSION_TIMEOUT_MS), body: JSON.stringify({
              capabilities: { alwaysMatch: { browserName: 'MiniBrowser', unhandledPromptBehavior: 'ignore', pageLoadStrategy: 'normal',
                'webkitgtk:browserOptions': { binary: MINIBROWSER, args: ['--automation'] } } } }) });
          const j = await r.json();
          if (!r.ok) throw new Error(JSON.stringify(j.value));
          return new WebDriverPage(url, j.value.sessionId, options);
        } catch (e) {
          if (attempt >= 1) throw new Error('no WebKit session: ' + e.message + ' ' + log.slice(-500));
        }
      }
    },
    async close() { driver.kill(); },
  };
}

// --- Firefox ESR over WebDriver BiDi (and Chromium over its own protocol) ------------------------------------------------------

class PuppeteerPage {
  constructor(page, context, options) {
    this.page = page;
    this.context = context;
    this.dialogs = [];
    page.on('dialog', (d) => { this.dialogs.push(d.message()); (options.acceptDialogs ? d.accept() : d.dismiss()).catch(() => {}); });
  }

  goto(url) { return this.page.goto(url); }
  reload() { return this.page.reload(); }
  back() { return this.page.goBack(); }
  async currentUrl() { return this.page.url(); }
  async hide() {
    this.other = await this.context.newPage();
    await this.other.bringToFront();
  }
  async show() {
    await this.other.close();
    await this.page.bringToFront();
  }
  evaluate(fn, arg) { return this.page.evaluate(fn, arg === undefined ? null : arg); }
  click(x, y) { return this.page.mouse.click(x, y, { delay: 30 }); }
  async screenshot() { return Buffer.from(await this.page.screenshot({ type: 'png' })); }
  setViewport(w, h) { return this.page.setViewport({ width: w, height: h }); }
  wait(ms) { return sleep(ms); }
  close() { return this.context.close(); }
}

// A browser that puppeteer drives, behind the same engine interface as WebKit's.
function puppeteerEngine(name, browser) {
  return {
    name,
    pid: () => browser.process().pid,
    async newPage(options = {}) {
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      return new PuppeteerPage(page, context, options);
    },
    close() { return browser.close(); },
  };
}

async function firefox() {
  const puppeteer = require('puppeteer-core');
  const browser = await puppeteer.launch({
    browser: 'firefox', protocol: 'webDriverBiDi', headless: false,
    executablePath: process.env.QUOBY_FIREFOX || '/usr/bin/firefox-esr',
    extraPrefsFirefox: { 'browser.shell.checkDefaultBrowser': false, 'app.update.enabled': false,
                         'toolkit.telemetry.enabled': false, 'datareporting.policy.dataSubmissionEnabled': false },
  });
  return puppeteerEngine('firefox', browser);
}

// Debian's Chromium too, through the same page interface (browser_test.js has its own tests there;
// this one takes the tests that compare engines).
async function chromium() {
  const puppeteer = require('puppeteer-core');
  const browser = await puppeteer.launch({
    executablePath: process.env.QUOBY_CHROMIUM || '/usr/bin/chromium', headless: true,
    args: ['--no-first-run', '--disable-dev-shm-usage', '--mute-audio', '--enable-unsafe-swiftshader', '--use-angle=swiftshader',
           '--disable-background-networking', '--disable-component-update', '--disable-sync',
           ...(process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [])],
  });
  return puppeteerEngine('chromium', browser);
}

const engines = { webkit, firefox, chromium };
module.exports = {
  names: Object.keys(engines),
  launch(name) {
    if (!engines[name]) throw new Error(`no engine "${name}" (${Object.keys(engines).join(', ')})`);
    return engines[name]();
  },
};
