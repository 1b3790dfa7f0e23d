// The page's side: finds login fields, offers the fill button, and fills what the
// background hands over once the user has chosen in the Velandra app. It never fills on
// its own: only a click of the user's (a trusted event) on its button, the toolbar button
// or the shortcut start a fill, and the app asks the user again before anything is sent.
'use strict';

(() => {
  const ext = globalThis.browser ?? globalThis.chrome;
  if (window.__velandraContent) return;
  window.__velandraContent = true;

  const USERNAME_TOKENS = ['username', 'email', 'webauthn'];
  const TEXT_TYPES = ['text', 'email', 'tel', ''];
  const buttons = new WeakMap(); // field -> its button's host
  let lastField = null;

  // Every input of the document, open shadow roots included (closed ones are unreachable
  // by design).
  function allInputs(root = document, found = []) {
    for (const element of root.querySelectorAll('*')) {
      if (element.tagName === 'INPUT') found.push(element);
      if (element.shadowRoot) allInputs(element.shadowRoot, found);
    }
    return found;
  }

  function tokens(input) {
    return (input.getAttribute('autocomplete') || '').toLowerCase().split(/\s+/);
  }

  function isShown(input) {
    if (input.disabled || input.readOnly) return false;
    const box = input.getBoundingClientRect();
    if (box.width < 20 || box.height < 10) return false;
    // A field the page has made see-through or hidden is not one the user can mean.
    for (let node = input; node && node.nodeType === 1; node = node.parentNode || node.host) {
      const style = getComputedStyle(node);
      if (style.visibility === 'hidden' || style.display === 'none' || Number(style.opacity) < 0.1) return false;
    }
    return true;
  }

  function isPassword(input) {
    return input.type === 'password';
  }

  function isUsername(input) {
    const type = (input.getAttribute('type') || '').toLowerCase();
    if (!TEXT_TYPES.includes(type)) return false;
    const marks = tokens(input);
    if (marks.some(token => USERNAME_TOKENS.includes(token))) return true;
    const name = `${input.name} ${input.id}`.toLowerCase();
    return type === 'email' || /user|login|mail|account|utente/.test(name);
  }

  function isCode(input) {
    return tokens(input).includes('one-time-code');
  }

  function isNewPassword(input) {
    return isPassword(input) && tokens(input).includes('new-password');
  }

  // The login fields around `field`: its form's, or the whole document's for forms built
  // without a <form> (and two-step logins, where only one of them shows).
  function loginFields(field) {
    const scope = field?.form ? Array.from(field.form.elements) : allInputs();
    const inputs = scope.filter(input => input.tagName === 'INPUT' && isShown(input));
    const passwords = inputs.filter(isPassword);
    const password = passwords.find(input => !isNewPassword(input)) ?? passwords[0] ?? null;
    const before = password ? inputs.slice(0, inputs.indexOf(password)) : inputs;
    const username = before.filter(isUsername).pop() ?? (password ? null : inputs.find(isUsername) ?? null);
    const code = inputs.find(isCode) ?? null;
    return { username, password, code };
  }

  // The focused element, inside open shadow roots too.
  function deepActiveElement() {
    let element = document.activeElement;
    while (element?.shadowRoot?.activeElement) element = element.shadowRoot.activeElement;
    return element;
  }

  function setValue(input, value) {
    // Through the prototype's setter, so that pages built on frameworks see the change.
    const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set;
    setter.call(input, value);
    input.dispatchEvent(new Event('input', { bubbles: true, composed: true }));
    input.dispatchEvent(new Event('change', { bubbles: true }));
  }

  function requestFill(field) {
    lastField = field;
    ext.runtime.sendMessage({ type: 'fill-request' }).then(answer => {
      if (answer && !answer.ok && answer.message) showNote(field, answer.message);
    }, () => {
      // The extension's background went away before it answered (the browser restarts it).
      showNote(field, 'L\'estensione Velandra non ha risposto: riprova.');
    });
  }

  // The fill button: drawn in a closed shadow root, so the page can neither read nor
  // restyle it; it only asks, the choice is made in the app's own window. On a
  // new-password field it asks the app for a generated password instead.
  function attachButton(field) {
    if (buttons.has(field)) return;
    const generates = isNewPassword(field);
    const label = generates ? 'Genera una password con Velandra' : 'Compila con Velandra';
    const host = document.createElement('velandra-fill');
    const shadow = host.attachShadow({ mode: 'closed' });
    shadow.innerHTML = `<style>
      button { all: initial; width: 22px; height: 22px; border-radius: 6px; cursor: pointer;
        background: #5b4bd6; color: white; font: bold 13px sans-serif; text-align: center;
        line-height: 22px; box-shadow: 0 1px 3px rgba(0,0,0,.35); }
    </style><button type="button">V</button>`;
    const button = shadow.querySelector('button');
    button.title = label;
    button.setAttribute('aria-label', label);
    button.addEventListener('click', event => {
      event.preventDefault();
      event.stopPropagation();
      if (!event.isTrusted) return;
      if (generates) generateInto(field);
      else requestFill(field);
    });
    host.style.cssText = 'position:absolute; z-index:2147483647; margin:0; padding:0;';
    document.documentElement.appendChild(host);
    buttons.set(field, host);
    place(field, host);
  }

  function place(field, host) {
    const box = field.getBoundingClientRect();
    host.style.left = `${window.scrollX + box.right - 26}px`;
    host.style.top = `${window.scrollY + box.top + (box.height - 22) / 2}px`;
    host.style.display = isShown(field) ? 'block' : 'none';
  }

  function showNote(field, text) {
    const host = document.createElement('velandra-note');
    const shadow = host.attachShadow({ mode: 'closed' });
    shadow.innerHTML = `<style>div { all: initial; display: block; background: #222; color: #fff;
      font: 13px sans-serif; padding: 6px 10px; border-radius: 6px; max-width: 320px; }</style><div></div>`;
    shadow.querySelector('div').textContent = text;
    const box = field.getBoundingClientRect();
    host.style.cssText = `position:absolute; z-index:2147483647; left:${window.scrollX + box.left}px;` +
      ` top:${window.scrollY + box.bottom + 4}px;`;
    document.documentElement.appendChild(host);
    setTimeout(() => host.remove(), 4000);
  }

  function scan() {
    for (const input of allInputs()) {
      if (!isShown(input)) {
        const host = buttons.get(input);
        if (host) host.style.display = 'none';
        continue;
      }
      if (isPassword(input) || isUsername(input)) attachButton(input);
      else continue;
      place(input, buttons.get(input));
      watchForm(input);
    }
  }

  // Forms that appear later (single-page apps, two-step logins): looked for again, at most
  // a few times a second.
  let scheduled = false;
  function scheduleScan() {
    if (scheduled) return;
    scheduled = true;
    setTimeout(() => {
      scheduled = false;
      scan();
    }, 250);
  }

  new MutationObserver(scheduleScan).observe(document.documentElement, { childList: true, subtree: true,
    attributes: true, attributeFilter: ['style', 'class', 'type', 'hidden'] });
  window.addEventListener('resize', scheduleScan);
  window.addEventListener('scroll', scheduleScan, { passive: true });

  ext.runtime.onMessage.addListener(message => {
    if (message?.type === 'fill') {
      // The origin the app filled for must still be this frame's.
      if (message.origin !== location.origin) return;
      const fields = loginFields(lastField ?? deepActiveElement());
      if (fields.username && message.username) setValue(fields.username, message.username);
      if (fields.password && message.password) setValue(fields.password, message.password);
      if (fields.code && message.totp) setValue(fields.code, message.totp);
    } else if (message?.type === 'fill-trigger') {
      if (message.focusedOnly && !document.hasFocus()) return;
      fillAroundFocus();
    }
  });

  // The focused login field, or this document's login.
  function fillAroundFocus() {
    const focused = deepActiveElement();
    const around = loginFields(null);
    const field = focused?.tagName === 'INPUT' ? focused : around.password ?? around.username ?? around.code;
    if (field) requestFill(field);
  }

  // Ctrl+Shift+L, heard in the focused frame itself: Chromium refuses that key as an
  // extension command's default, so the page's own key press is the one both browsers
  // deliver. Only the user's own key press counts.
  window.addEventListener('keydown', event => {
    if (!event.isTrusted || !event.ctrlKey || !event.shiftKey || event.altKey || event.metaKey) return;
    if (event.code !== 'KeyL') return;
    event.preventDefault();
    event.stopPropagation();
    fillAroundFocus();
  }, true);

  // Save and update: what a login form sends is remembered by the background, which asks
  // the app whether it is new, and offered on the next page.
  const watchedForms = new WeakSet();
  function watchForm(field) {
    const form = field.form;
    const target = form ?? field;
    if (watchedForms.has(target)) return;
    watchedForms.add(target);
    const report = () => {
      const fields = loginFields(field);
      const newPassword = (form ? Array.from(form.elements) : allInputs()).find(isNewPassword);
      const password = newPassword?.value || fields.password?.value;
      if (password) ext.runtime.sendMessage({ type: 'login-submitted', username: fields.username?.value ?? '', password });
    };
    if (form) form.addEventListener('submit', report, true);
    else field.addEventListener('keydown', event => event.key === 'Enter' && report());
  }

  // A generated password (the app's generator) into every new-password field of the form.
  async function generateInto(field) {
    const answer = await ext.runtime.sendMessage({ type: 'generate-password' });
    if (!answer?.ok || !answer.password) {
      if (answer?.message) showNote(field, answer.message);
      return;
    }
    const scope = field.form ? Array.from(field.form.elements) : allInputs();
    for (const input of scope.filter(isNewPassword)) setValue(input, answer.password);
  }

  function offerBar(offer) {
    const host = document.createElement('velandra-offer');
    const shadow = host.attachShadow({ mode: 'closed' });
    const label = offer.offer === 'update' ? 'Aggiorna password' : 'Salva in Velandra';
    shadow.innerHTML = `<style>
      div { all: initial; display: flex; gap: 10px; align-items: center; background: #1f1b3a; color: #fff;
        font: 14px sans-serif; padding: 10px 14px; border-radius: 10px; box-shadow: 0 4px 14px rgba(0,0,0,.4); }
      button { all: initial; cursor: pointer; font: 600 13px sans-serif; padding: 6px 12px; border-radius: 6px; }
      .yes { background: #7a6cf0; color: #fff; } .no { color: #ccc; }
    </style><div><button class="yes" type="button"></button><span></span><button class="no" type="button">No</button></div>`;
    shadow.querySelector('span').textContent = offer.username ? `Accesso di ${offer.username}` : 'Nuovo accesso';
    const yes = shadow.querySelector('.yes');
    yes.textContent = label;
    yes.addEventListener('click', event => {
      if (!event.isTrusted) return;
      host.remove();
      ext.runtime.sendMessage({ type: 'save-offer' });
    });
    shadow.querySelector('.no').addEventListener('click', () => {
      host.remove();
      ext.runtime.sendMessage({ type: 'dismiss-offer' });
    });
    host.style.cssText = 'position:fixed; z-index:2147483647; top:12px; right:12px;';
    document.documentElement.appendChild(host);
  }

  scan();
  if (window === window.top)
    ext.runtime.sendMessage({ type: 'pending-offer' }).then(offer => offer && offerBar(offer));
})();
